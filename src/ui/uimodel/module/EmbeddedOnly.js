// The WebAssembly is embedded in this file as a data: URL. With no fetch in
// scope the loader decodes it in place rather than fetching that URL, which
// a page policy without connect-src would refuse.
var fetch = undefined;
