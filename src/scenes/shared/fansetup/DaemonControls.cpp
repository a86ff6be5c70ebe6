/*
 * Gives the daemon identity and board placement of each fan-service control. DaemonIdentities
 * reads the service's control names and pairs them with the daemon's outputs. FansOnBoard then
 * looks each identity up in the daemon's fan setup.
 */
#include "scenes/shared/fansetup/DaemonControls.h"

#include <algorithm>
#include <exception>

#include "core/support/TextConversion.h"
#include "scenes/shared/FanService.h"
#include "scenes/shared/fansetup/ControlIdentities.h"
#include "system/fansetup/FanDaemon.h"

std::vector<std::string> DaemonIdentities(const FanService& service, fansetup::FanDaemon& daemon) {
  // A service that is not connected, or whose names cannot be read, gives no entries at all, not
  // one empty entry per control.
  if (!service.Connected()) return {};
  std::vector<std::string> names;
  try {
    for (int i = 0; i < service.ControlCount(); ++i)
      names.push_back(core::Utf16ToUtf8(service.ControlName(i)));
  } catch (const std::exception&) {
    return {};
  }
  // One empty identity per control, used when the daemon cannot be asked.
  std::vector<std::string> none(names.size());
  if (!service.AnsweredByDaemon()) return none;
  const auto outputs = daemon.ListControls();
  if (!outputs) return none;
  return IdentitiesByName(names, outputs.Value());
}

std::vector<std::optional<FanOnBoard>> FansOnBoard(const FanService& service,
                                                   fansetup::FanDaemon& daemon) {
  const std::vector<std::string> identities = DaemonIdentities(service, daemon);
  std::vector<fansetup::ControlSetup> setups;
  // The fan setup is asked for only when at least one control has an identity.
  if (std::any_of(identities.begin(), identities.end(), [](auto& id) { return !id.empty(); })) {
    auto listed = daemon.ListFanSetup();
    if (listed) setups = std::move(listed.Value());
  }
  std::vector<std::optional<FanOnBoard>> fans;
  for (const std::string& identity : identities) {
    const auto setup = std::find_if(setups.begin(), setups.end(), [&](const auto& s) {
      // An empty identity never matches, even a setup entry whose control is empty.
      return !identity.empty() && s.control == identity;
    });
    // Controls stay in service order; one the daemon does not know gets an empty entry.
    if (setup == setups.end())
      fans.emplace_back();
    else
      fans.push_back(FanOnBoard{setup->purpose, setup->header});
  }
  return fans;
}
