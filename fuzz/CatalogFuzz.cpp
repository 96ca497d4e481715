// The catalog reader: the stored or downloaded "resource_v2.json", then the built-in
// entries added to whatever list it gave.
#include "backend/OrvaSwitcherConfig.h"
#include "content/JsonDump.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::optional<Slimes> catalog = JsonDump::ReadCatalog(fuzzsupport::Text(data, size), &error);
  if (!catalog) {
    if (error.empty()) fuzzsupport::Broken("a refused catalog without a reason");
    return 0;
  }
  OrvaClient::OrvaSwitcherConfig all;
  all.enable_asmr_bubble = all.enable_asmr_glass = all.enable_slime_starbox = true;
  const size_t read = catalog->slime.size();
  JsonDump::AddBuiltInEntries(catalog->slime, all);
  if (catalog->slime.size() != read + 5) fuzzsupport::Broken("the built-in entries were not all added");
  return 0;
}
