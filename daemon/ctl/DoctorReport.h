#pragma once
// `kelvanectl doctor`: why fans cannot be controlled, as the daemon finds it (Manager.Diagnose),
// one line per finding with what to do, or JSON for scripts.

#include <systemd/sd-bus.h>

#include <string>
#include <vector>

namespace kelvanectl {

struct DoctorFinding {
  std::string subject;  // a control or chip identity, or "system"
  std::string problem;
  std::string remedy;
};

// Reads Diagnose's answer, a(sss); a negative errno when it is malformed.
int ReadFindings(sd_bus_message* answer, std::vector<DoctorFinding>& findings);

// "SUBJECT: PROBLEM; what to do: REMEDY" a line each, or one line saying nothing was found.
std::string FormatFindings(const std::vector<DoctorFinding>& findings);
// [{"subject":...,"problem":...,"remedy":...}, ...]
std::string FindingsAsJson(const std::vector<DoctorFinding>& findings);

}  // namespace kelvanectl
