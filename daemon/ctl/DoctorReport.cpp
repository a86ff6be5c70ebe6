/*
 * Reads the daemon's findings from an sd-bus reply and writes them as text lines for people or as
 * JSON; ReadFindings fills the vector that both formatters take.
 */
#include "DoctorReport.h"

#include "ShownText.h"

namespace kelvanectl {

int ReadFindings(sd_bus_message* answer, std::vector<DoctorFinding>& findings) {
  int r = sd_bus_message_enter_container(answer, 'a', "(sss)");
  const char* subject = nullptr;
  const char* problem = nullptr;
  const char* remedy = nullptr;
  // sd_bus_message_read returns a positive value for each struct and 0 at the array's end. After a
  // negative result, the findings read so far stay in the vector.
  while (r >= 0 && (r = sd_bus_message_read(answer, "(sss)", &subject, &problem, &remedy)) > 0)
    findings.push_back({subject, problem, remedy});
  return r >= 0 ? sd_bus_message_exit_container(answer) : r;
}

std::string FormatFindings(const std::vector<DoctorFinding>& findings) {
  if (findings.empty()) return "nothing stands in the way: every fan output can be controlled\n";
  std::string text;
  for (const DoctorFinding& finding : findings)
    text += Printable(finding.subject) + ": " + Printable(finding.problem) +
            "; what to do: " + Printable(finding.remedy) + "\n";
  return text;
}

std::string FindingsAsJson(const std::vector<DoctorFinding>& findings) {
  std::string text = "[";
  for (std::size_t i = 0; i < findings.size(); ++i)
    text += std::string(i ? "," : "") + "\n {\"subject\":" + Json(findings[i].subject) +
            ",\"problem\":" + Json(findings[i].problem) +
            ",\"remedy\":" + Json(findings[i].remedy) + "}";
  return text + "\n]\n";
}

}  // namespace kelvanectl
