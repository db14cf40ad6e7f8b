// Reading a bookmark file with libxml2's HTML parser, which takes the file apart as a browser
// would (entities, implied end tags, the declared charset), and writing one. The reader takes the
// parser's events in document order rather than its tree: the parser nests each <DT> of a folder
// in the one before, so a tree of a large folder would run past the parser's depth limit. A <DL>
// holds the folder of the <H3> met last before it. Nothing here recurses over the folders: a
// file of any nesting is read, refused or written in constant stack.
#include "hotsync/bookmark_files/bookmark_file.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/fold_case.h"
#include "platform/windows_1252.h"

namespace {

constexpr const char *kDoctype = "NETSCAPE-Bookmark-file-1";

// libxml2 refuses, raw or as a reference, every character that XML cannot hold: the control
// characters but tab, line feed and carriage return, and the noncharacters U+FFFE and U+FFFF.
// Browsers keep them in titles and write them raw. Before the parse each becomes a reference to
// a stand-in in the last private-use plane, which the parser takes as it takes any character,
// and the texts read get them back: control character C stands as U+10FF00 + C, U+FFFE and
// U+FFFF as U+10FFFE and U+10FFFF. A private-use character of these 34 in the file itself reads
// as the one it stands for; neither has a place in Windows-1252, where the names go.
constexpr char32_t kStandInBase = 0x10FF00;
constexpr char32_t kNoncharacterStandIns = 0x100000; // U+FFFE + this is U+10FFFE

bool XmlRefuses(unsigned long c) {
  return (c >= 0x01 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE ||
         c == 0xFFFF;
}

std::string StandInReference(unsigned long c) {
  unsigned long standIn = c < 0x20 ? kStandInBase + c : kNoncharacterStandIns + c;
  char reference[16];
  std::snprintf(reference, sizeof reference, "&#x%lX;", standIn);
  return reference;
}

// The length of the reference "&#N;" or "&#xH;" at bytes[at] to a character that XML refuses,
// into c; 0 when there is none there.
size_t RefusedReferenceAt(const std::string &bytes, size_t at, unsigned long &c) {
  if (bytes.compare(at, 2, "&#") != 0)
    return 0;
  size_t digits = at + 2;
  int base = 10;
  if (digits < bytes.size() && (bytes[digits] == 'x' || bytes[digits] == 'X')) {
    base = 16;
    ++digits;
  }
  size_t end = digits;
  while (end < bytes.size() && end - digits < 8 &&
         (base == 16 ? std::isxdigit(static_cast<unsigned char>(bytes[end]))
                     : std::isdigit(static_cast<unsigned char>(bytes[end]))))
    ++end;
  if (end == digits || end == bytes.size() || bytes[end] != ';')
    return 0;
  c = std::strtoul(bytes.substr(digits, end - digits).c_str(), nullptr, base);
  return XmlRefuses(c) ? end + 1 - at : 0;
}

// Whether bytes are a file in UTF-8: valid UTF-8 that declares no other charset before its
// first folder.
bool IsUtf8File(const std::string &bytes) {
  std::string head = LowerCased(bytes.substr(0, std::min(bytes.find("<DL"), bytes.find("<dl"))));
  size_t charset = head.find("charset=");
  if (charset != std::string::npos) {
    std::string declared = head.substr(charset + 8, 6);
    if (declared.rfind("utf-8", 0) != 0 && declared.rfind("\"utf-8", 0) != 0 &&
        declared.rfind("utf8", 0) != 0)
      return false;
  }
  return IsUtf8(bytes);
}

// bytes with every character that XML refuses as a reference to its stand-in. The two
// noncharacters are looked for only in a file in UTF-8; in one of another charset their bytes
// are other characters.
std::string WithStandIns(const std::string &bytes) {
  bool utf8 = IsUtf8File(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    unsigned char byte = static_cast<unsigned char>(bytes[at]);
    unsigned long c = 0;
    if (XmlRefuses(byte)) {
      out += StandInReference(byte);
      ++at;
    } else if (size_t length = byte == '&' ? RefusedReferenceAt(bytes, at, c) : 0) {
      out += StandInReference(c);
      at += length;
    } else if (utf8 && byte == 0xEF && bytes.compare(at, 2, "\xEF\xBF") == 0 &&
               at + 2 < bytes.size() && (bytes[at + 2] == '\xBE' || bytes[at + 2] == '\xBF')) {
      out += StandInReference(bytes[at + 2] == '\xBE' ? 0xFFFE : 0xFFFF);
      at += 3;
    } else {
      out += bytes[at++];
    }
  }
  return out;
}

// text (UTF-8, as the parser gives it) with the characters that the stand-ins stand for.
std::string WithoutStandIns(const std::string &text) {
  // U+10FF00-U+10FF1F are F4 8F BC 80-9F in UTF-8; U+10FFFE and U+10FFFF are F4 8F BF BE-BF.
  if (text.find("\xF4\x8F") == std::string::npos)
    return text;
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    bool standIn = text.compare(at, 2, "\xF4\x8F") == 0 && at + 3 < text.size();
    unsigned char third = standIn ? static_cast<unsigned char>(text[at + 2]) : 0;
    unsigned char fourth = standIn ? static_cast<unsigned char>(text[at + 3]) : 0;
    if (third == 0xBC && fourth >= 0x80 && fourth < 0xA0) {
      out += static_cast<char>(fourth - 0x80);
    } else if (third == 0xBF && (fourth == 0xBE || fourth == 0xBF)) {
      out += "\xEF\xBF";
      out += static_cast<char>(fourth);
    } else {
      out += text[at++];
      continue;
    }
    at += 4;
  }
  return out;
}

// Whether a parser error leaves the file's folders and bookmarks as they were written. Tags
// the parser does not know, end tags it does not expect (the "</meta>" some browsers write) and
// an "&" that starts no entity are read as browsers read them.
bool IsHarmless(const xmlError &error) {
  switch (error.code) {
  case XML_HTML_UNKNOWN_TAG:
  case XML_ERR_TAG_NAME_MISMATCH:
  case XML_ERR_NAME_REQUIRED:
  case XML_ERR_ENTITYREF_SEMICOL_MISSING:
  case XML_ERR_UNDECLARED_ENTITY:
  case XML_WAR_UNDECLARED_ENTITY:
    return true;
  default:
    return false;
  }
}

bool IsNamed(const xmlChar *name, const char *expected) {
  return name != nullptr && xmlStrcasecmp(name, reinterpret_cast<const xmlChar *>(expected)) == 0;
}

std::string Trimmed(const std::string &text) {
  const char *blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether the parser's (name, value) pairs hold attribute name; its value, or empty, into value.
bool FindAttribute(const xmlChar **attributes, const char *name, std::string &value) {
  for (; attributes != nullptr && attributes[0] != nullptr; attributes += 2) {
    if (IsNamed(attributes[0], name)) {
      value = attributes[1] ? WithoutStandIns(reinterpret_cast<const char *>(attributes[1])) : "";
      return true;
    }
  }
  return false;
}

// The value of attribute name among the parser's (name, value) pairs, or empty.
std::string AttributeOf(const xmlChar **attributes, const char *name) {
  std::string value;
  FindAttribute(attributes, name, value);
  return value;
}

// Whether a folder's attributes mark it as one of a browser's own folders.
bool IsBrowserRoot(const xmlChar **attributes) {
  std::string value;
  for (const char *mark : {"personal_toolbar_folder", "bookmarks_menu", "unfiled_bookmarks_folder"})
    if (FindAttribute(attributes, mark, value))
      return true;
  return false;
}

// One read: the folders open at this point, the <H3> whose <DL> is to come, the text being
// gathered and what a <DD> describes; and what makes the file damaged.
class BookmarkReading {
public:
  BookmarkReading(BookmarkFolder &top, BookmarkFileNotes &notes) : notes_(notes) {
    open_.push_back(&top);
  }

  void start(const xmlChar *name, const xmlChar **attributes) {
    endDescription();
    if (IsNamed(name, "h3")) {
      placePendingFolder();
      hasPending_ = true;
      pending_.browserRoot = IsBrowserRoot(attributes);
      gather(Gathering::FolderName);
    } else if (IsNamed(name, "a")) {
      startLink(attributes);
    } else if (IsNamed(name, "dl")) {
      startList();
    } else if (IsNamed(name, "dd")) {
      gather(Gathering::Description);
    } else if (IsNamed(name, "hr")) {
      ++notes_.separators;
    }
  }

  // closedByItsTag: the end tag stood in the file, rather than being implied by what followed
  // or by the end of the file.
  void end(const xmlChar *name, bool closedByItsTag) {
    endDescription();
    if (IsNamed(name, "h3") && gathering_ == Gathering::FolderName) {
      pending_.name = WithoutStandIns(text_);
      described_ = &pending_.description;
      gathering_ = Gathering::Nothing;
    } else if (IsNamed(name, "a") && gathering_ == Gathering::LinkName) {
      endLink();
    } else if (IsNamed(name, "dl")) {
      endList(closedByItsTag);
    }
  }

  void characters(const xmlChar *text, int length) {
    if (gathering_ != Gathering::Nothing)
      text_.append(reinterpret_cast<const char *>(text), static_cast<size_t>(length));
  }

  // At the end of the file: an <H3> with no <DL> after it is an empty folder.
  void finish() { placePendingFolder(); }

  // Whether a <DL> was left without its end tag: the file was cut short.
  bool endsInsideAFolder() const { return listsOpenedByTag_ != listsClosedByTag_; }

  // The level of the deepest folder met, a first-level folder being 1.
  size_t deepestLevel() const { return deepestLevel_; }

  std::string doctype;
  bool damaged = false;
  int damagedLine = 0;
  std::string damage;

private:
  enum class Gathering { Nothing, FolderName, LinkName, Description };

  BookmarkFolder &current() { return *open_.back(); }

  // Places the pending folder in the current one, and returns it.
  BookmarkFolder &placePending() {
    deepestLevel_ = std::max(deepestLevel_, open_.size());
    current().folders.push_back(std::move(pending_));
    pending_ = BookmarkFolder();
    hasPending_ = false;
    return current().folders.back();
  }

  void gather(Gathering what) {
    gathering_ = what;
    text_.clear();
  }

  void placePendingFolder() {
    if (!hasPending_)
      return;
    placePending();
    described_ = nullptr;
  }

  void startLink(const xmlChar **attributes) {
    placePendingFolder();
    described_ = nullptr;
    link_ = BookmarkLink();
    link_.url = AttributeOf(attributes, "href");
    if (link_.url.empty())
      link_.url = AttributeOf(attributes, "feedurl");
    notes_.linksWithTags += !AttributeOf(attributes, "tags").empty();
    notes_.linksWithKeyword += !AttributeOf(attributes, "shortcuturl").empty();
    gather(Gathering::LinkName);
  }

  void endLink() {
    gathering_ = Gathering::Nothing;
    if (link_.url.empty()) {
      ++notes_.linksWithoutUrl;
      return;
    }
    link_.name = WithoutStandIns(text_);
    if (link_.name.empty()) {
      link_.name = link_.url;
      ++notes_.namesFromUrl;
    }
    current().links.push_back(std::move(link_));
    described_ = &current().links.back().description;
  }

  // A <DL> after an <H3> holds that folder; any other holds more of the folder it is in.
  void startList() {
    ++listsOpenedByTag_;
    bool opensFolder = hasPending_;
    if (opensFolder)
      open_.push_back(&placePending());
    listOpensFolder_.push_back(opensFolder);
    described_ = nullptr;
  }

  void endList(bool closedByItsTag) {
    if (listOpensFolder_.empty())
      return;
    if (closedByItsTag)
      ++listsClosedByTag_;
    placePendingFolder();
    if (listOpensFolder_.back())
      open_.pop_back();
    listOpensFolder_.pop_back();
    described_ = nullptr;
  }

  // The text of a <DD> runs to the next tag.
  void endDescription() {
    if (gathering_ != Gathering::Description)
      return;
    if (described_ != nullptr)
      *described_ = Trimmed(WithoutStandIns(text_));
    described_ = nullptr;
    gathering_ = Gathering::Nothing;
  }

  BookmarkFileNotes &notes_;
  // The open folders; a folder's list only grows while it is the innermost, so the pointers to
  // its ancestors stay valid.
  std::vector<BookmarkFolder *> open_;
  std::vector<bool> listOpensFolder_; // per open <DL>
  BookmarkFolder pending_;
  bool hasPending_ = false;
  BookmarkLink link_;
  Gathering gathering_ = Gathering::Nothing;
  std::string text_;
  std::string *described_ = nullptr;
  int listsOpenedByTag_ = 0;
  int listsClosedByTag_ = 0;
  size_t deepestLevel_ = 0;
};

// What the parser's callbacks get: the reading, and the parser for its position.
struct ReadingContext {
  BookmarkReading *reading;
  htmlParserCtxtPtr parser;
};

ReadingContext &ContextOf(void *context) {
  return *static_cast<ReadingContext *>(context);
}

// Whether the input just read ends with the end tag "</name>" (any case, blanks before ">"):
// the parser reports the end of an element the same way whether its tag stood there or not.
bool JustReadEndTag(const htmlParserCtxt &parser, const char *name) {
  const xmlChar *begin = parser.input->base;
  const xmlChar *at = parser.input->cur;
  if (at == begin || *--at != '>')
    return false;
  while (at != begin && (at[-1] == ' ' || at[-1] == '\t' || at[-1] == '\r' || at[-1] == '\n'))
    --at;
  size_t length = std::strlen(name);
  if (static_cast<size_t>(at - begin) < length + 2)
    return false;
  at -= length;
  return at[-2] == '<' && at[-1] == '/' &&
         xmlStrncasecmp(at, reinterpret_cast<const xmlChar *>(name), static_cast<int>(length)) == 0;
}

void OnStart(void *context, const xmlChar *name, const xmlChar **attributes) {
  ContextOf(context).reading->start(name, attributes);
}

void OnEnd(void *context, const xmlChar *name) {
  ReadingContext &reading = ContextOf(context);
  reading.reading->end(name, JustReadEndTag(*reading.parser, reinterpret_cast<const char *>(name)));
}

void OnCharacters(void *context, const xmlChar *text, int length) {
  ContextOf(context).reading->characters(text, length);
}

void OnDoctype(void *context, const xmlChar *name, const xmlChar *, const xmlChar *) {
  ContextOf(context).reading->doctype = name ? reinterpret_cast<const char *>(name) : "";
}

void OnError(void *context, xmlErrorPtr error) {
  BookmarkReading &reading = *ContextOf(context).reading;
  if (error == nullptr || error->level < XML_ERR_ERROR || IsHarmless(*error) || reading.damaged)
    return;
  reading.damaged = true;
  reading.damagedLine = error->line;
  reading.damage = error->message ? error->message : "unreadable";
  while (!reading.damage.empty() && std::strchr("\r\n ", reading.damage.back()))
    reading.damage.pop_back();
}

struct ParserDeleter {
  void operator()(htmlParserCtxtPtr parser) const { htmlFreeParserCtxt(parser); }
};

// Runs the parser over the file's bytes, UTF-8 unless the file declares another charset, into
// reading. False when the parser could not be had.
bool Parse(const std::string &fileBytes, BookmarkReading &reading) {
  std::string bytes = WithStandIns(fileBytes);
  std::unique_ptr<htmlParserCtxt, ParserDeleter> parser(
      htmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size())));
  if (!parser)
    return false;
  // Some versions of libxml2 stop at 256 levels of elements unless told that the input may be
  // huge (2048 then); each folder takes two (<DT> and <DL>), and our own limit of folder levels
  // applies instead. Debian 12's libxml2 (2.9.14) sets no depth limit on HTML.
  htmlCtxtUseOptions(parser.get(),
                     static_cast<int>(HTML_PARSE_NONET) | static_cast<int>(XML_PARSE_HUGE));
  xmlSwitchEncoding(parser.get(), XML_CHAR_ENCODING_UTF8);
  htmlSAXHandler &events = *parser->sax;
  std::memset(&events, 0, sizeof events);
  events.initialized = XML_SAX2_MAGIC;
  events.startElement = OnStart;
  events.endElement = OnEnd;
  events.characters = OnCharacters;
  events.internalSubset = OnDoctype;
  events.serror = OnError;
  ReadingContext context{&reading, parser.get()};
  parser->userData = &context;
  htmlParseDocument(parser.get());
  reading.finish();
  return true;
}

std::string Escaped(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\n':
      out += "&#10;";
      break;
    case '\r':
      out += "&#13;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

void WriteDescription(const std::string &description, const std::string &indent, std::string &out) {
  if (!description.empty())
    out += indent + "<DD>" + Escaped(description) + "\n";
}

std::string Indent(size_t level) {
  return std::string(4 * level, ' ');
}

// Opens folder's list at level: its <DL> and its bookmarks.
void WriteListStart(const BookmarkFolder &folder, size_t level, std::string &out) {
  out += Indent(level) + "<DL><p>\n";
  std::string inner = Indent(level + 1);
  for (const BookmarkLink &link : folder.links) {
    out += inner + "<DT><A HREF=\"" + Escaped(link.url) + "\">" + Escaped(link.name) + "</A>\n";
    WriteDescription(link.description, inner, out);
  }
}

// The lists of top and of every folder below it, depth first, the open ones on a stack of our
// own rather than the call stack.
void WriteFolderContents(const BookmarkFolder &top, std::string &out) {
  struct OpenList {
    const BookmarkFolder *folder;
    size_t nextFolder;
  };
  std::vector<OpenList> open{{&top, 0}};
  WriteListStart(top, 0, out);
  while (!open.empty()) {
    OpenList &list = open.back();
    size_t level = open.size() - 1;
    if (list.nextFolder == list.folder->folders.size()) {
      out += Indent(level) + "</DL><p>\n";
      open.pop_back();
      continue;
    }
    const BookmarkFolder &sub = list.folder->folders[list.nextFolder++];
    std::string inner = Indent(level + 1);
    out += inner + "<DT><H3>" + Escaped(sub.name) + "</H3>\n";
    WriteDescription(sub.description, inner, out);
    WriteListStart(sub, level + 1, out);
    open.push_back({&sub, 0});
  }
}

// Why the read into top failed, or empty when it did not.
std::string WhyNotRead(const std::string &bytes, BookmarkFolder &top, BookmarkFileNotes &notes) {
  BookmarkReading reading(top, notes);
  if (bytes.empty())
    return "it is empty";
  if (!Parse(bytes, reading))
    return "out of memory";
  if (reading.damaged)
    return "it is damaged at line " + std::to_string(reading.damagedLine) + ": " + reading.damage;
  if (!IsNamed(reinterpret_cast<const xmlChar *>(reading.doctype.c_str()), kDoctype))
    return std::string("it is not a bookmark file: it does not begin with <!DOCTYPE ") + kDoctype +
           ">";
  if (reading.endsInsideAFolder())
    return "it is cut short: it ends inside a folder";
  if (reading.deepestLevel() > kBookmarkFolderDepthLimit)
    return "its folders nest " + std::to_string(reading.deepestLevel()) + " levels deep; at most " +
           std::to_string(kBookmarkFolderDepthLimit) + " are read";
  return "";
}

} // namespace

BookmarkFolder::~BookmarkFolder() {
  // The folders below are taken out of their parents into one list before they go, so that none
  // is freed while it still holds folders.
  std::vector<BookmarkFolder> below = std::move(folders);
  while (!below.empty()) {
    BookmarkFolder last = std::move(below.back());
    below.pop_back();
    for (BookmarkFolder &sub : last.folders)
      below.push_back(std::move(sub));
    last.folders.clear();
  }
}

bool ReadBookmarkFile(const std::string &bytes, BookmarkFolder &top, BookmarkFileNotes &notes,
                      std::string &why) {
  xmlInitParser();
  why = WhyNotRead(bytes, top, notes);
  if (why.empty())
    return true;
  top = BookmarkFolder();
  return false;
}

std::string WriteBookmarkFile(const BookmarkFolder &top, const std::string &title) {
  std::string out = std::string("<!DOCTYPE ") + kDoctype +
                    ">\n"
                    "<!-- This is an automatically generated file.\n"
                    "     It will be read and overwritten.\n"
                    "     DO NOT EDIT! -->\n"
                    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                    "<TITLE>" +
                    Escaped(title) + "</TITLE>\n<H1>" + Escaped(title) + "</H1>\n\n";
  WriteFolderContents(top, out);
  return out;
}
