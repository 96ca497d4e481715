/*
 * Turns the settings defaults and some fixed values into JSON text and adds it to the output set.
 */
#include "tools/assetgen/SetupRecord.h"

#include "engine/util/Settings.h"
#include "tools/assetgen/JsonText.h"

std::string SetupRecord::Json() {
  const nlohmann::json defaults = engine::Settings::Defaults();
  // Keeps keys in insertion order, so reordering the assignments below reorders the record.
  nlohmann::ordered_json record;
  // A missing key yields an empty string; a non-string value throws.
  record["ClientName"] = defaults.value("client.name", std::string());
  record["InDebugMode"] = true;
  record["ApplicationIdentifier"] = defaults.value("app.bundle_id", std::string());
  record["FacebookId"] = "746291830415523";
  record["AppsFlyerKey"] = "";
  record["AppsFlyerIOSAppID"] = "";
  record["UmengEventLoggerType"] = false;
  record["UmengAppKey"] = "";
  return JsonText::Write(record);
}

void SetupRecord::Generate(OutputSet& out) { out.Add(std::string(kPath) + ".asset", Json()); }
