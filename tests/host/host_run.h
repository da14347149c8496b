// Running the built pde-host from the tests and reading its JSON reports.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace ZR_NS::test {

// pde-host with those arguments (the host's own path first).
inline RunResult runHost(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv{pdeHostPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, env);
}

// The lines of a run's standard output.
inline std::vector<std::string> outputLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(out.substr(start, nl - start));
  }
  if (start < out.size()) lines.push_back(out.substr(start));
  return lines;
}

// One report line as JSON; null document when it does not parse.
inline QJsonDocument parseReport(const std::string& line) {
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

}  // namespace ZR_NS::test
