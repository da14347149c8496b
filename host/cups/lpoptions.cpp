#include "host/cups/lpoptions.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/os/files.h"

namespace ZR_NS::host {

namespace {

constexpr mode_t kUserOptionsFolderMode = 0700;
// libcups reads an option word without '=' as NAME=true, and noNAME as
// NAME=false.
constexpr std::string_view kFalsePrefix = "no";

// Where a line's options lie: after "Dest NAME" or "Default NAME" of the
// queue (no instance), up to a comment; nothing for any other line.
struct OptionsRange {
  size_t begin = 0;
  size_t end = 0;  // before the comment and the blanks ahead of it
};

std::optional<OptionsRange> queueOptionsRange(std::string_view line, std::string_view queue) {
  const std::optional<LpoptionsLine> read = readLpoptionsLine(line);
  // A line of one of the queue's instances is not the queue's.
  if (!read || read->ofInstance || !sameIgnoringCase(read->queue, queue)) return std::nullopt;
  return OptionsRange{read->optionsBegin, read->optionsEnd};
}

// One option word of a line, as cupsParseOptions splits them.
struct OptionWord {
  size_t begin = 0;
  size_t end = 0;
  std::string_view name;  // the option it sets
};

// Past a value: quotes, braces and backslashes as cupsParseOptions reads them.
size_t valueEnd(std::string_view line, size_t pos, size_t end) {
  while (pos < end && !isLpoptionsBlank(line[pos])) {
    const char c = line[pos];
    if (c == '\'' || c == '"') {
      for (++pos; pos < end && line[pos] != c; ++pos) {
        if (line[pos] == '\\' && pos + 1 < end) ++pos;
      }
      if (pos < end) ++pos;
    } else if (c == '{') {
      for (int depth = 0; pos < end; ++pos) {
        if (line[pos] == '\\' && pos + 1 < end) {
          ++pos;
        } else if (line[pos] == '{') {
          ++depth;
        } else if (line[pos] == '}' && --depth == 0) {
          ++pos;
          break;
        }
      }
    } else {
      pos += c == '\\' && pos + 1 < end ? 2 : 1;
    }
  }
  return pos;
}

std::vector<OptionWord> optionWords(std::string_view line, OptionsRange range) {
  std::vector<OptionWord> words;
  size_t pos = skipLpoptionsBlanks(line, range.begin, range.end);
  while (pos < range.end) {
    const size_t start = pos;
    while (pos < range.end && !isLpoptionsBlank(line[pos]) && line[pos] != '=') ++pos;
    // libcups stops at a word without a name.
    if (pos == start) break;
    std::string_view name = line.substr(start, pos - start);
    pos = skipLpoptionsBlanks(line, pos, range.end);
    if (pos < range.end && line[pos] == '=') {
      pos = valueEnd(line, pos + 1, range.end);
    } else if (name.size() > kFalsePrefix.size() &&
               sameIgnoringCase(name.substr(0, kFalsePrefix.size()), kFalsePrefix)) {
      name.remove_prefix(kFalsePrefix.size());
    }
    size_t wordEnd = pos;
    while (wordEnd > start && isLpoptionsBlank(line[wordEnd - 1])) --wordEnd;
    words.push_back({start, wordEnd, name});
    pos = skipLpoptionsBlanks(line, pos, range.end);
  }
  return words;
}

// NAME=VALUE as libcups reads it back: quoted when the value has blanks,
// quotes, backslashes, braces or a comment sign.
std::string optionText(const std::string& name, const std::string& value) {
  const bool plain =
      !value.empty() && value.find_first_of(" \t\n\r\f\v\"'\\{}#") == std::string::npos;
  if (plain) return name + "=" + value;
  std::string out = name + "=\"";
  for (char c : value) {
    if (c == '"' || c == '\\' || c == '#') out += '\\';
    out += c;
  }
  return out + "\"";
}

const std::pair<std::string, std::string>* optionNamed(const JobOptions& options,
                                                       std::string_view name) {
  for (const auto& option : options) {
    if (sameIgnoringCase(option.first, name)) return &option;
  }
  return nullptr;
}

// The options among `names`, in the order of `names`, as CUPS looks them up
// (in any case).
JobOptions pickQueueOptions(const JobOptions& all, const std::vector<std::string>& names) {
  JobOptions out;
  for (const auto& name : names) {
    if (const auto* found = optionNamed(all, name)) out.emplace_back(name, found->second);
  }
  return out;
}

// The line with the options' words given their new values in place, or,
// with `drop`, taken out. Notes in *present which options it holds.
std::string editedLine(const std::string& line, OptionsRange range, const JobOptions& options,
                       bool drop, std::vector<bool>* present) {
  std::string out;
  size_t copied = 0;
  for (const OptionWord& word : optionWords(line, range)) {
    const auto* option = optionNamed(options, word.name);
    if (!option) continue;
    (*present)[size_t(option - options.data())] = true;
    out.append(line, copied, word.begin - copied);
    copied = word.end;
    if (drop) {
      // The blanks ahead of the word go with it; those after it stay.
      while (out.size() > range.begin && isLpoptionsBlank(out.back())) out.pop_back();
    } else {
      out += optionText(option->first, option->second);
    }
  }
  out.append(line, copied, std::string::npos);
  return out;
}

// The line with the options appended before its comment.
std::string appendedLine(const std::string& line, OptionsRange range, const std::string& words) {
  return line.substr(0, range.end) + words + line.substr(range.end);
}

}  // namespace

std::string withQueueOptions(const std::string& text, const std::string& queue,
                             const JobOptions& options) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t nl = text.find('\n', start);
    const size_t end = nl == std::string::npos ? text.size() : nl;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The queue's options add up over its lines, a later one winning: every
  // line gets the new values, the last also the options it lacks.
  std::optional<size_t> last;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (queueOptionsRange(lines[i], queue)) last = i;
  }
  std::vector<bool> inLast(options.size(), false);
  bool lastTakesMore = false;
  for (size_t i = 0; last && i <= *last; ++i) {
    const std::optional<OptionsRange> range = queueOptionsRange(lines[i], queue);
    // A line libcups reads cut is left alone: editing it would move other
    // words across the cut.
    if (!range || lines[i].size() > kLpoptionsLineBytes) continue;
    std::vector<bool> present(options.size(), false);
    std::string edited = editedLine(lines[i], *range, options, false, &present);
    const bool fits = edited.size() <= kLpoptionsLineBytes;
    // New values that would push the line past the cut go to a line of
    // their own instead.
    if (!fits) edited = editedLine(lines[i], *range, options, true, &present);
    lines[i] = std::move(edited);
    if (i == *last && fits) {
      inLast = present;
      lastTakesMore = true;
    }
  }
  std::string missing;
  for (size_t i = 0; i < options.size(); ++i) {
    if (!inLast[i]) missing += " " + optionText(options[i].first, options[i].second);
  }
  std::optional<std::string> newLine;
  if (!missing.empty()) {
    std::string appended;
    if (lastTakesMore) {
      const std::optional<OptionsRange> range = queueOptionsRange(lines[*last], queue);
      appended = appendedLine(lines[*last], *range, missing);
    }
    if (lastTakesMore && appended.size() <= kLpoptionsLineBytes) {
      lines[*last] = std::move(appended);
    } else {
      newLine = std::string(kLpoptionsDestKeyword) + " " + queue + missing;
    }
  }

  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (i + 1 < lines.size() || text.ends_with('\n')) out += '\n';
    if (newLine && last && i == *last) {
      if (i + 1 == lines.size() && !text.ends_with('\n')) out += '\n';
      out += *newLine + "\n";
    }
  }
  if (newLine && !last) {
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    out += *newLine + "\n";
  }
  return out;
}

bool writeQueueOptions(const std::string& queue, const JobOptions& options, std::string* error) {
  const std::optional<Destination> dest = cupsDestinationNamed(queue);
  if (!dest) {
    *error = "there is no CUPS queue named " + queue + " (" + cupsLastErrorString() + ")";
    return false;
  }
  const std::string path = userLpoptionsPath();
  if (path.empty()) {
    *error = "cannot save the defaults of " + queue + ": the user's home folder is unknown";
    return false;
  }
  const std::string folder = path.substr(0, path.rfind('/'));
  std::string old;
  if (platform::entryExists(path)) {
    std::vector<uint8_t> bytes;
    if (!platform::readRegularFile(path, &bytes)) {
      *error = "cannot save the defaults of " + queue + ": the lpoptions file " + path +
               " is not a regular file that can be read";
      return false;
    }
    old.assign(bytes.begin(), bytes.end());
  } else if (std::string why; !platform::makeFolderDurably(folder, kUserOptionsFolderMode, &why)) {
    // A new ~/.cups is flushed to the home, or a crash loses it with the file.
    *error = "cannot save the defaults of " + queue + ": " + why;
    return false;
  }
  const std::string updated = withQueueOptions(old, dest->name, options);
  if (updated == old) return true;
  // A linked file (kept with the user's other settings, say) is replaced
  // where it lies, and the link stays.
  std::string target = path;
  if (platform::isSymbolicLink(path)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  if (!platform::replaceFileContents(target, updated)) {
    *error = "cannot save the defaults of " + queue + ": cannot write the lpoptions file " + path +
             " (the disk may be full); it is left as it was";
    return false;
  }
  return true;
}

JobOptions readQueueOptions(const std::string& queue, const std::vector<std::string>& names,
                            const QueueAnswers* fetched) {
  if (fetched) return pickQueueOptions(fetched->options, names);
  return pickQueueOptions(readAllQueueOptions(threadScheduler(), queue), names);
}

JobOptions readAllQueueOptions(SchedulerConnection& scheduler, const std::string& queue) {
  JobOptions out;
  // The one queue, not the whole list: a dialog opens as fast at 500 queues
  // as at one, and the connection's time-outs bound the wait.
  const SchedulerRequest asking(scheduler);
  http_t* http = asking.http();
  cups_dest_t* dest = http ? cupsGetNamedDest(http, queue.c_str(), nullptr) : nullptr;
  if (!dest) return out;
  for (int i = 0; i < dest->num_options; ++i) {
    out.emplace_back(dest->options[i].name, dest->options[i].value);
  }
  cupsFreeDests(1, dest);
  return out;
}

}  // namespace ZR_NS::host
