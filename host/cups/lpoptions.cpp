#include "host/cups/lpoptions.h"

#include <cups/cups.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string_view>

#include "host/cups/lpoptions_file.h"
#include "platform/os/file_change.h"

namespace ZR_NS::host {

namespace {

constexpr std::string_view kLineEnd = "\n";

struct OptionList {
  int count = 0;
  cups_option_t* options = nullptr;
  OptionList() = default;
  OptionList(const OptionList&) = delete;
  OptionList& operator=(const OptionList&) = delete;
  ~OptionList() { cupsFreeOptions(count, options); }

  void add(const std::string& name, const std::string& value) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
  }
  JobOptions pairs() const {
    JobOptions out;
    for (int i = 0; i < count; ++i) out.emplace_back(options[i].name, options[i].value);
    return out;
  }
};

// The first line libcups reads for the destination, and how it reads it.
struct ReadLine {
  size_t index = 0;
  ConfLine conf;
  DestinationLine line;
};

std::optional<ReadLine> lineOf(const std::vector<LpoptionsLine>& lines,
                               const DestinationName& dest) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::optional<ConfLine> conf = readConfLine(lines[i].text);
    if (!conf) continue;
    std::optional<DestinationLine> line = readDestinationLine(*conf);
    if (line && line->name.matches(dest)) return ReadLine{i, std::move(*conf), std::move(*line)};
  }
  return std::nullopt;
}

// Where the line that holds this piece starts in the file.
size_t physicalLineStart(const std::vector<LpoptionsLine>& lines, size_t index) {
  while (index > 0 && !lines[index].startsLine) --index;
  return lines[index].begin;
}

// The line end of a line, or LF where it has none (the file's last).
std::string_view lineEndOf(std::string_view text, const LpoptionsLine& line) {
  return line.end > line.contentEnd ? text.substr(line.contentEnd, line.end - line.contentEnd)
                                    : kLineEnd;
}

void warnOnce(const std::string& why) {
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    std::fprintf(stderr, "pde-host: %s; no lpoptions are read\n", why.c_str());
  }
}

}  // namespace

bool withDestinationOptions(const std::string& text, const DestinationName& dest,
                            const JobOptions& options, std::string* updated, std::string* error) {
  if (std::string_view(text).starts_with(kCompressedMagic)) {
    *error = "the file is compressed, and CUPS reads it uncompressed; it is not changed";
    return false;
  }
  const std::vector<LpoptionsLine> lines = splitLpoptionsLines(text);
  const std::optional<ReadLine> read = lineOf(lines, dest);
  OptionList merged;
  if (read) {
    merged.count = cupsParseOptions(read->line.options.c_str(), 0, &merged.options);
  }
  const JobOptions before = merged.pairs();
  for (const auto& [name, value] : options) merged.add(name, value);
  const JobOptions after = merged.pairs();
  if (read && after == before) {
    *updated = text;
    return true;
  }
  // libcups takes a Default line's default up to its first space or tab,
  // so after another blank (a vertical tab) the options are part of the
  // default's name: such a line, and a piece of a line longer than libcups
  // reads whole, stay as they are, and a new line before them takes the
  // destination's options.
  const bool inPlace =
      read && lines[read->index].whole &&
      (!read->line.isDefault || !read->line.separated ||
       std::string_view(" \t").find((*read->conf.value)[read->line.optionsAt - 1]) !=
           std::string_view::npos);
  // A line changed in place keeps its keyword, name and separator as
  // libcups read them (a Default line then names the same default).
  std::string head;
  if (inPlace) {
    head = read->conf.keyword + " " + read->conf.value->substr(0, read->line.optionsAt);
    if (!read->line.separated) head += ' ';
  } else if (!lpoptionsLineHead(kLpoptionsDestKeyword, read ? read->line.name : dest, &head,
                                error)) {
    return false;
  }
  std::string line;
  if (!lpoptionsLineText(head, after, &line, error)) return false;
  if (!read) {
    *updated = text;
    if (!lines.empty() && lines.back().end == lines.back().contentEnd) *updated += kLineEnd;
    *updated += line + std::string(kLineEnd);
    return true;
  }
  const LpoptionsLine& old = lines[read->index];
  if (!inPlace) {
    const size_t at = physicalLineStart(lines, read->index);
    *updated = text.substr(0, at) + line + std::string(kLineEnd) + text.substr(at);
    return true;
  }
  std::string replacement = line;
  if (read->conf.commentAt) {
    const std::string_view comment = old.text.substr(*read->conf.commentAt);
    if (line.find('#') == std::string::npos) {
      replacement += comment;
    } else {
      // After the escaped sign of a value, a '#' starts no comment: the
      // comment keeps a line of its own, before.
      size_t sign = comment.find('#');
      replacement = std::string(comment.substr(sign)) + std::string(lineEndOf(text, old)) + line;
    }
  }
  *updated = text.substr(0, old.begin) + replacement + text.substr(old.contentEnd);
  return true;
}

bool writeQueueOptions(const DestinationName& dest, const JobOptions& options, std::string* error) {
  const std::optional<Destination> queue = cupsDestinationNamed(dest.queue);
  const std::string cannot = "cannot save the defaults of " + dest.text() + ": ";
  if (!queue) {
    *error = "there is no CUPS queue named " + dest.queue + " (" + cupsLastErrorString() + ")";
    return false;
  }
  const std::string path = userLpoptionsPath();
  if (path.empty()) {
    *error = cannot + "the user's home folder is unknown";
    return false;
  }
  // The scheduler's name for the queue, in its own letter case.
  const DestinationName named{queue->name, dest.instance};
  std::string why;
  const bool saved = changeLpoptionsFile(
      path,
      [&](const std::optional<std::string>& old, std::string* updated, std::string* refusal) {
        return withDestinationOptions(old ? *old : std::string(), named, options, updated, refusal);
      },
      &why);
  if (!saved) *error = cannot + why;
  return saved;
}

JobOptions readQueueOptions(const DestinationName& dest, const std::vector<std::string>& names,
                            const QueueAnswers* fetched) {
  const JobOptions all = fetched ? fetched->options : readAllQueueOptions(threadScheduler(), dest);
  JobOptions out;
  for (const auto& name : names) {
    for (const auto& option : all) {
      if (sameCupsName(option.first, name)) {
        out.emplace_back(name, option.second);
        break;
      }
    }
  }
  return out;
}

JobOptions readAllQueueOptions(SchedulerConnection& scheduler, const DestinationName& dest) {
  JobOptions out;
  // libcups opens both files without O_NONBLOCK: a FIFO there would hang it.
  std::string why;
  for (const std::string& path : {serverRootLpoptionsPath(), userLpoptionsPath()}) {
    if (!path.empty() && !platform::holdsNoSpecialFile(path, &why)) {
      warnOnce(why);
      return out;
    }
  }
  // The one queue, not the whole list: a dialog opens as fast at 500 queues
  // as at one, and the connection's time-outs bound the wait.
  const SchedulerRequest asking(scheduler);
  http_t* http = asking.http();
  cups_dest_t* found = http ? cupsGetNamedDest(http, dest.queue.c_str(),
                                               dest.instance ? dest.instance->c_str() : nullptr)
                            : nullptr;
  if (!found) return out;
  for (int i = 0; i < found->num_options; ++i) {
    out.emplace_back(found->options[i].name, found->options[i].value);
  }
  cupsFreeDests(1, found);
  return out;
}

}  // namespace ZR_NS::host
