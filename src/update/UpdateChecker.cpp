#include "update/UpdateChecker.h"

UpdateChecker::UpdateChecker(const ProductConfig& c)
    : config(c), result(UpdateCheck::loadCache(c)), checker(c)
{
}

UpdateChecker::~UpdateChecker()
{
    // Closing cancels a fetch in progress and joins the worker; a callback
    // already posted finds the closing flag set and does nothing.
    checker.close();
    removeAllChangeListeners();
}

bool UpdateChecker::requestUpdateCheck(bool force)
{
    const bool started = checker.request(force,
                                         [this](const UpdateCheck::Cache& cache, bool answered)
                                         {
                                             result = cache;
                                             lastCheck =
                                                 answered ? Outcome::answered : Outcome::failed;
                                             sendChangeMessage();
                                         });
    sendChangeMessage();
    return started;
}
