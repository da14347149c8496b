#include "filter/feature_rewriter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace ZR_NS {

namespace {

// The header is kept in memory until its setup ends; a stream whose setup
// does not end within this passes on with the choices decided from what was
// read.
constexpr size_t kHeaderLimit = 16u << 20;
// A feature block longer than this is no option code of ours: it passes.
constexpr size_t kBlockLimit = 1u << 20;

constexpr std::string_view kBeginFeature = "%%BeginFeature:";
constexpr std::string_view kEndFeature = "%%EndFeature";
constexpr std::string_view kEndSetup = "%%EndSetup";
constexpr std::string_view kPage = "%%Page:";
constexpr std::string_view kTrailer = "%%Trailer";
constexpr std::string_view kBeginDocument = "%%BeginDocument";
constexpr std::string_view kEndDocument = "%%EndDocument";

// A line longer than this (binary data) passes in pieces of this size: no
// comment of ours is that long, and the filter's memory stays bounded.
constexpr size_t kLinePiece = 64u << 10;

struct Line {
  std::string text;        // without its end
  bool newline = false;    // ended in "\n" (a final line or a piece may not)
  bool continues = false;  // a piece of a long line after its first
};

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The copies the printer makes of each page, from the header's comments
// ("%RBINumCopies: 2") or a setup's page device code for NumCopies; 0 when
// the line says none.
int copiesIn(std::string_view line) {
  for (std::string_view prefix : {"%RBINumCopies:", "%RBIBeginNonPPDFeature: *NumCopies",
                                  "%%BeginNonPPDFeature: NumCopies"}) {
    if (!startsWith(line, prefix)) continue;
    const std::string_view number = trimmed(line.substr(prefix.size()));
    int copies = 0;
    for (char c : number) {
      if (c < '0' || c > '9' || copies > 100000) return 0;
      copies = copies * 10 + (c - '0');
    }
    return copies;
  }
  return 0;
}

struct FeatureHeader {
  std::string keyword;
  std::string choice;
};

// "%%BeginFeature: *Keyword Choice" as keyword and choice.
std::optional<FeatureHeader> parseHeader(std::string_view line) {
  if (!startsWith(line, kBeginFeature)) return std::nullopt;
  std::string_view rest = trimmed(line.substr(kBeginFeature.size()));
  if (rest.empty() || rest.front() != '*') return std::nullopt;
  rest.remove_prefix(1);
  const size_t space = rest.find_first_of(" \t");
  const std::string_view keyword = rest.substr(0, space);
  const std::string_view choice =
      space == std::string_view::npos ? std::string_view() : trimmed(rest.substr(space));
  if (keyword.empty()) return std::nullopt;
  return FeatureHeader{std::string(keyword), std::string(choice)};
}

class Rewriter {
 public:
  Rewriter(std::ostream& out, const FeatureRewriterCalls& calls) : out_(out), calls_(calls) {}

  FeatureRewriteResult& result() { return result_; }

  void setDecided(FeatureChoices decided) { decided_ = std::move(decided); }
  void setCopies(int copies) { copies_ = copies; }

  // Passes a line on, rewriting the feature blocks of decided keywords.
  void put(const Line& line) {
    if (line.continues) {
      if (block_) {
        block_->lines.push_back(line);
        block_->size += line.text.size();
        if (block_->size > kBlockLimit) abandonBlock("a feature block without its end");
      } else {
        write(line);
      }
      return;
    }
    if (block_) {
      block_->lines.push_back(line);
      block_->size += line.text.size() + 1;
      if (startsWith(line.text, kEndFeature)) {
        finishBlock();
      } else if (startsWith(line.text, kBeginFeature) || startsWith(line.text, kPage) ||
                 block_->size > kBlockLimit) {
        abandonBlock("a feature block without its end");
      }
      return;
    }
    // A page of an embedded document is part of the page around it.
    if (startsWith(line.text, kBeginDocument)) ++embedded_;
    if (startsWith(line.text, kEndDocument) && embedded_ > 0) --embedded_;
    if (embedded_ == 0 && startsWith(line.text, kPage)) {
      ++result_.pages;
      if (calls_.page) calls_.page(result_.pages, copies_);
    }
    if (std::optional<FeatureHeader> header = parseHeader(line.text)) {
      const auto d = decided_.find(header->keyword);
      if (d != decided_.end() && d->second != header->choice) {
        block_ = Block{std::move(*header), {line}, line.text.size() + 1};
        return;
      }
    }
    write(line);
  }

  // Blocks for the decided keywords the stream lacks, where the setup ends.
  void insertMissing(const FeatureChoices& sent) {
    for (const auto& [keyword, choice] : decided_) {
      if (sent.count(keyword) != 0) continue;
      writeText("[{\n%%BeginFeature: *" + keyword + " " + choice + "\n");
      writeCode(calls_.code(keyword, choice));
      writeText("%%EndFeature\n} stopped cleartomark\n");
      ++result_.inserted;
      calls_.log("DEBUG", "added *" + keyword + " " + choice);
    }
  }

  // Where no setup end or page was found: what insertMissing would have added.
  void warnMissing(const FeatureChoices& sent) {
    std::string missing;
    for (const auto& [keyword, choice] : decided_) {
      if (sent.count(keyword) == 0) missing += " *" + keyword + " " + choice;
    }
    if (!missing.empty()) calls_.log("WARNING", "no end of the setup to add" + missing + " to");
  }

  // At the end of the stream: a block still open passes as it came.
  void finish() {
    if (block_) abandonBlock("a feature block without its end");
    out_.flush();
    if (!out_) result_.written = false;
  }

  void write(const Line& line) {
    out_.write(line.text.data(), std::streamsize(line.text.size()));
    if (line.newline) out_.put('\n');
  }

 private:
  struct Block {
    FeatureHeader header;
    std::vector<Line> lines;
    size_t size;
  };

  void writeText(const std::string& text) { out_.write(text.data(), std::streamsize(text.size())); }

  void writeCode(const std::string& code) {
    if (code.empty()) return;
    writeText(code);
    if (code.back() != '\n') out_.put('\n');
  }

  void finishBlock() {
    Block block = std::move(*block_);
    block_.reset();
    const std::string& choice = decided_.at(block.header.keyword);
    const Line& begin = block.lines.front();
    // The header line keeps its own end ("\r\n" stays).
    const bool cr = !begin.text.empty() && begin.text.back() == '\r';
    writeText("%%BeginFeature: *" + block.header.keyword + " " + choice + (cr ? "\r" : "") + "\n");
    writeCode(calls_.code(block.header.keyword, choice));
    write(block.lines.back());
    ++result_.rewritten;
    calls_.log("DEBUG",
               "*" + block.header.keyword + " " + block.header.choice + " becomes " + choice);
  }

  void abandonBlock(const char* why) {
    Block block = std::move(*block_);
    block_.reset();
    calls_.log("WARNING", std::string(why) + " (*" + block.header.keyword + "): passed unchanged");
    // The line that ended it may start a block of its own.
    const Line last = block.lines.back();
    block.lines.pop_back();
    for (const Line& line : block.lines) write(line);
    put(last);
  }

  std::ostream& out_;
  const FeatureRewriterCalls& calls_;
  FeatureRewriteResult result_;
  FeatureChoices decided_;
  int copies_ = 1;
  int embedded_ = 0;  // depth of embedded documents
  std::optional<Block> block_;
};

// Reads the stream in lines, a long one in pieces.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}

  bool next(Line* line) {
    line->text.clear();
    line->newline = false;
    line->continues = continuing_;
    for (;;) {
      if (pos_ == end_ && !fill()) {
        continuing_ = false;
        return !line->text.empty();
      }
      const size_t room = kLinePiece - line->text.size();
      const char* start = buffer_ + pos_;
      const size_t available = std::min(end_ - pos_, room);
      if (const void* nl = std::memchr(start, '\n', available)) {
        const size_t length = size_t(static_cast<const char*>(nl) - start);
        line->text.append(start, length);
        pos_ += length + 1;
        line->newline = true;
        continuing_ = false;
        return true;
      }
      line->text.append(start, available);
      pos_ += available;
      if (line->text.size() == kLinePiece) {
        continuing_ = true;
        return true;
      }
    }
  }

 private:
  bool fill() {
    in_.read(buffer_, sizeof buffer_);
    pos_ = 0;
    end_ = size_t(in_.gcount());
    return end_ > 0;
  }

  std::istream& in_;
  char buffer_[1 << 16];
  size_t pos_ = 0, end_ = 0;
  bool continuing_ = false;
};

bool isDSCHeader(std::string_view first) {
  // A job may begin with a Ctrl-D that resets the printer.
  if (!first.empty() && first.front() == '\x04') first.remove_prefix(1);
  return startsWith(first, "%!PS-Adobe-");
}

}  // namespace

FeatureRewriteResult rewriteFeatures(std::istream& in, std::ostream& out,
                                     const FeatureRewriterCalls& calls) {
  Rewriter rewriter(out, calls);
  LineReader reader(in);
  Line line;
  if (!reader.next(&line)) {
    rewriter.finish();
    return rewriter.result();
  }
  if (!isDSCHeader(line.text)) {
    calls.log("WARNING", "the job is no DSC PostScript: its option code passes unchanged");
    do {
      rewriter.write(line);
    } while (reader.next(&line));
    rewriter.finish();
    return rewriter.result();
  }
  rewriter.result().dsc = true;
  // The header up to the end of the setup or the first page.
  std::vector<Line> header{line};
  size_t size = line.text.size();
  FeatureChoices sent;
  std::optional<Line> stop;
  while (size < kHeaderLimit && reader.next(&line)) {
    if (!line.continues && (startsWith(line.text, kEndSetup) || startsWith(line.text, kPage) ||
                            startsWith(line.text, kTrailer))) {
      stop = std::move(line);
      break;
    }
    if (!line.continues) {
      if (std::optional<FeatureHeader> h = parseHeader(line.text)) sent[h->keyword] = h->choice;
      if (const int copies = copiesIn(line.text)) rewriter.setCopies(copies);
    }
    size += line.text.size() + 1;
    header.push_back(std::move(line));
  }
  rewriter.setDecided(calls.decide(sent));
  for (const Line& l : header) rewriter.put(l);
  if (stop) {
    if (!startsWith(stop->text, kTrailer)) rewriter.insertMissing(sent);
    rewriter.put(*stop);
  } else {
    rewriter.warnMissing(sent);
  }
  while (reader.next(&line)) rewriter.put(line);
  rewriter.finish();
  return rewriter.result();
}

}  // namespace ZR_NS
