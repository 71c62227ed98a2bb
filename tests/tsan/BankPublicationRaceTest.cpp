// One thread publishes new banks as fast as it can (the editing path) while
// another takes the latest at the start of each "block" and reads all of it
// (the audio path). ThreadSanitizer reports any race or use after free; the
// reader also checks that every bank it sees is whole, never half written.

#include "plugin/BankSnapshots.h"

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
// Every block of every slot carries the bank's serial, so a torn or freed
// bank shows up as a mismatch.
std::unique_ptr<kavel::PatternBank> bankWithSerial(int serial)
{
    auto bank = std::make_unique<kavel::PatternBank>();
    for (auto& pattern : bank->slots)
    {
        pattern.blockCount = 4;
        for (int k = 0; k < 4; ++k)
            pattern.blocks[std::size_t(k)].chance = serial;
        if (serial % 3 == 0) pattern.layers.resize(1);
    }
    return bank;
}

bool whole(const kavel::PatternBank& bank, int& serial)
{
    serial = bank.slots[0].blocks[0].chance;
    for (const auto& pattern : bank.slots)
    {
        if (pattern.blockCount != 4) return false;
        for (int k = 0; k < 4; ++k)
            if (pattern.blocks[std::size_t(k)].chance != serial) return false;
        if (pattern.layers.size() != (serial % 3 == 0 ? 1u : 0u)) return false;
    }
    return true;
}
} // namespace

int main()
{
    BankSnapshots snapshots;
    snapshots.publish(bankWithSerial(1));
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    long blocks = 0;

    std::thread audio(
        [&]
        {
            int last = 0;
            while (!done.load())
            {
                const kavel::PatternBank* bank = snapshots.acquire();
                int serial = 0;
                for (int pass = 0; pass < 4; ++pass) // reads spread over the "block"
                    if (bank == nullptr || !whole(*bank, serial) || serial < last)
                        failures.fetch_add(1);
                last = serial;
                ++blocks;
                std::this_thread::yield(); // the rest of the block's work
            }
        });

    for (int serial = 2; serial < 300; ++serial)
    {
        snapshots.publish(bankWithSerial(serial));
        if (serial % 64 == 0) snapshots.collect(); // the timer's collection
    }
    done.store(true);
    audio.join();
    snapshots.collect();

    const bool ok = failures.load() == 0 && snapshots.ownedCount() <= 2;
    std::printf("bank publication: %ld blocks, %d bad reads, %zu snapshots left: %s\n", blocks,
                failures.load(), snapshots.ownedCount(), ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
