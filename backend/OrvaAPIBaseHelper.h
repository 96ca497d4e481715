#pragma once
// The base URLs and client name every backend request is made with. The production base
// URL is the only one requests go to; the development one is kept and never read here.
// Thread-safe.

#include <string>

namespace OrvaNetwork {

struct OrvaAPIBaseInfo {
  std::string orva_domain_development;
  std::string orva_domain_production;
  std::string orva_client_name;
};

class OrvaAPIBaseHelper {
 public:
  // Sets all three together (the backend client does, whenever one changes).
  static void ConfigAPIBaseInfo(const std::string& development, const std::string& production,
                                const std::string& clientName);
  static OrvaAPIBaseInfo Info();
  static std::string orva_domain_production() { return Info().orva_domain_production; }
  static std::string orva_client_name() { return Info().orva_client_name; }

  // Forgets the configuration. Tests only.
  static void ResetForTesting() { ConfigAPIBaseInfo("", "", ""); }
};

}  // namespace OrvaNetwork
