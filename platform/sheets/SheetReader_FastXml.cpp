/*
 * Reads XML in place, one tag at a time, without building a tree. Next moves p_ past the next tag,
 * keeps the nesting in depth_ and leaves the tag's name and attributes as views of the input, so
 * the input must outlive them. ReadValue, ReadText, NextChild and SkipElement are built on Next
 * and compare depth_ with an earlier value to know when an element has closed. Apart from this,
 * DeclaredEntityChars measures how far the entities declared in a text would expand, without
 * expanding them.
 */
#include "platform/sheets/SheetReader_FastXml.h"

#include <QHash>
#include <cstring>

namespace sheets::detail {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The slash and the equals sign end a name too, so that the names in <c/> and r="A1" stop at the
// right place.
bool IsNameEnd(char c) { return IsSpace(c) || c == '>' || c == '/' || c == '='; }

// Drops the prefix without looking up its namespace: x:row and row both give row.
QByteArrayView LocalName(QByteArrayView name) {
  const qsizetype colon = name.indexOf(':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

// A character reference's code point as UTF-8; false for one that is none.
bool AppendCodePoint(uint code, QByteArray &out) {
  // Zero, the surrogate halves and numbers above 0x10FFFF stand for no character that XML text may
  // hold.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return false;
  const char32_t c = code;
  out += QString::fromUcs4(&c, 1).toUtf8();
  return true;
}

const char *SkipSpaces(const char *p, const char *end) {
  while (p < end && IsSpace(*p))
    ++p;
  return p;
}

// Keys and texts are views of the XML given to DeclaredEntities, which must outlive this struct.
struct TEntities {
  QHash<QByteArrayView, QByteArrayView> texts; // by name, as declared
  QHash<QByteArrayView, qint64> sizes;         // expanded, as far as computed
  const char *bodyFrom = nullptr;              // past the last declaration
};

TEntities DeclaredEntities(QByteArrayView xml) {
  TEntities entities;
  const char *end = xml.data() + xml.size();
  // The 8 added below is the length of the searched mark. A declaration that is passed over does
  // not end the search, but a value whose quote never closes does.
  for (qsizetype at = xml.indexOf("<!ENTITY"); at >= 0; at = xml.indexOf("<!ENTITY", at + 1)) {
    const char *p = SkipSpaces(xml.data() + at + 8, end);
    if (p >= end || *p == '%')
      continue; // a parameter entity, used inside the declarations only
    const char *name = p;
    while (p < end && !IsSpace(*p) && *p != '"' && *p != '\'')
      ++p;
    const QByteArrayView entityName(name, p - name);
    p = SkipSpaces(p, end);
    if (p >= end || (*p != '"' && *p != '\''))
      continue; // an external entity: never read
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    const char *close = static_cast<const char *>(std::memchr(p + 1, *p, static_cast<size_t>(end - p - 1)));
    if (!close)
      break;
    entities.texts.insert(entityName, QByteArrayView(p + 1, close - p - 1));
    entities.bodyFrom = close + 1;
  }
  return entities;
}

// Declared ahead because this function and EntitySize call each other.
qint64 ReferencedChars(TEntities &entities, QByteArrayView text, qint64 limit, int depth,
                       qint64 *referenceChars = nullptr);

// One entity's expanded size; past limit for one that refers to itself or nests too deep.
qint64 EntitySize(TEntities &entities, QByteArrayView name, qint64 limit, int depth) {
  const auto known = entities.sizes.constFind(name);
  if (known != entities.sizes.cend())
    return *known;
  if (depth > 16)
    return limit + 1;
  entities.sizes.insert(name, limit + 1); // while it is being computed: a reference to itself is endless
  const QByteArrayView text = entities.texts.value(name);
  qint64 references = 0;
  const qint64 expanded = ReferencedChars(entities, text, limit, depth + 1, &references);
  // The references' own characters are replaced by what they expand to. With a = "xx" and b =
  // "&a;&a;!", b has 7 characters, 6 of them references that expand to 4, so its size is 7 - 6 + 4
  // = 5. The cap at limit + 1 keeps sums small however deep the nesting, and still reads as too
  // much.
  const qint64 size = std::min(text.size() - references + expanded, limit + 1);
  entities.sizes.insert(name, size);
  return size;
}

// What the declared entities that text refers to expand to; referenceChars, if given, gets the length of
// those references themselves.
qint64 ReferencedChars(TEntities &entities, QByteArrayView text, qint64 limit, int depth,
                       qint64 *referenceChars) {
  qint64 total = 0;
  const char *end = text.data() + text.size();
  // Stops as soon as the total passes limit, so a result above limit says only that it is too
  // much, not how much.
  for (const char *p = text.data(); total <= limit;) {
    const char *amp = static_cast<const char *>(std::memchr(p, '&', static_cast<size_t>(end - p)));
    if (!amp)
      break;
    const char *semicolon = amp + 1;
    while (semicolon < end && semicolon - amp < 256 && *semicolon != ';' && *semicolon != '&' &&
           *semicolon != '<')
      ++semicolon;
    // After something that is no complete reference the search goes on right behind the ampersand,
    // so in "&a&b;" the reference to b is still found.
    p = amp + 1;
    if (semicolon >= end || *semicolon != ';')
      continue;
    const QByteArrayView name(amp + 1, semicolon - amp - 1);
    // Names that are not declared, among them amp and lt unless declared, add nothing.
    if (entities.texts.contains(name)) {
      total += EntitySize(entities, name, limit, depth);
      if (referenceChars)
        *referenceChars += name.size() + 2;
    }
    p = semicolon + 1;
  }
  return total;
}

} // namespace

// Counts from behind the last declaration, so the declarations' own references matter only where
// the body uses them. The result is what the references expand to, without the body's plain text;
// above limit it is no exact size.
qint64 DeclaredEntityChars(QByteArrayView xml, qint64 limit) {
  TEntities entities = DeclaredEntities(xml);
  if (entities.texts.isEmpty())
    return 0;
  const char *end = xml.data() + xml.size();
  return ReferencedChars(entities, QByteArrayView(entities.bodyFrom, end - entities.bodyFrom), limit, 0);
}

qint64 AttributeNumber(QByteArrayView value) {
  // Eighteen digits stay below 2^63, so the sum cannot overflow; nineteen could. A sign or a space
  // gives -1 as well, a value no accepted number can take.
  if (value.isEmpty() || value.size() > 18)
    return -1;
  qint64 n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9')
      return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// On failure p_ stays where it was.
bool TFastXml::SkipPast(QByteArrayView terminator) {
  const QByteArrayView rest(p_, end_ - p_);
  const qsizetype at = rest.indexOf(terminator);
  if (at < 0)
    return false;
  p_ += at + terminator.size();
  return true;
}

// Text between tags is passed over here, so a caller who wants it must call ReadText or ReadValue
// straight after the StartElement.
TFastXml::Token TFastXml::Next() {
  for (;;) {
    const char *open = static_cast<const char *>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
    if (!open) {
      p_ = end_;
      // Running out of tags is a proper end only when a root was seen and has been closed.
      return depth_ == 0 && sawRoot_ ? End : Fail();
    }
    p_ = open + 1;
    if (p_ >= end_)
      return Fail();
    if (*p_ == '?') {
      if (!SkipPast("?>"))
        return Fail();
      continue;
    }
    if (*p_ == '!') {
      const QByteArrayView rest(p_, end_ - p_);
      // Comments and CDATA sections are jumped as a whole, so a '<' inside them is not taken for a
      // tag.
      if (rest.startsWith("!--") ? !SkipPast("-->") : rest.startsWith("![CDATA[") ? !SkipPast("]]>") : true)
        return Fail(); // a document type, or a comment or CDATA section never closed
      continue;
    }
    const bool endTag = *p_ == '/';
    p_ += endTag ? 1 : 0;
    const char *nameStart = p_;
    while (p_ < end_ && !IsNameEnd(*p_))
      ++p_;
    if (p_ == nameStart || p_ >= end_)
      return Fail();
    name_ = LocalName(QByteArrayView(nameStart, p_ - nameStart));
    if (endTag) {
      while (p_ < end_ && IsSpace(*p_))
        ++p_;
      if (p_ >= end_ || *p_ != '>' || depth_ == 0)
        return Fail();
      ++p_;
      --depth_;
      return EndElement;
    }
    attributes_.clear();
    for (;;) {
      while (p_ < end_ && IsSpace(*p_))
        ++p_;
      if (p_ >= end_)
        return Fail();
      // A self-closing tag leaves depth_ as it is and no EndElement follows it, so callers have to
      // look at selfClosing_ before they wait for an end.
      if (*p_ == '>' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '>')) {
        selfClosing_ = *p_ == '/';
        p_ += selfClosing_ ? 2 : 1;
        break;
      }
      const char *attributeStart = p_;
      while (p_ < end_ && !IsNameEnd(*p_))
        ++p_;
      const QByteArrayView attributeName(attributeStart, p_ - attributeStart);
      while (p_ < end_ && IsSpace(*p_))
        ++p_;
      if (attributeName.isEmpty() || p_ + 1 >= end_ || *p_ != '=')
        return Fail();
      ++p_;
      while (p_ < end_ && IsSpace(*p_))
        ++p_;
      if (p_ >= end_ || (*p_ != '"' && *p_ != '\''))
        return Fail();
      const char quote = *p_++;
      const char *valueEnd =
          static_cast<const char *>(std::memchr(p_, quote, static_cast<size_t>(end_ - p_)));
      if (!valueEnd)
        return Fail();
      // The value is kept as written, with its references not replaced.
      attributes_.push_back({LocalName(attributeName), QByteArrayView(p_, valueEnd - p_)});
      p_ = valueEnd + 1;
    }
    if (depth_ == 0 && sawRoot_)
      return Fail(); // a second root
    sawRoot_ = true;
    depth_ += selfClosing_ ? 0 : 1;
    return StartElement;
  }
}

// The first attribute of that local name wins. A missing one gives a null view, an empty value a
// view that is empty but not null.
QByteArrayView TFastXml::Attribute(QByteArrayView name) const {
  for (const TAttribute &a : attributes_)
    if (Same(a.name, name))
      return a.value;
  return {};
}

// Text with references replaced and line ends normalised; false for a reference that is none.
bool TFastXml::AppendText(const char *from, const char *to, QByteArray &out) {
  while (from < to) {
    const char c = *from;
    // A carriage return, alone or with the line feed after it, becomes one line feed, as XML asks.
    if (c == '\r') {
      out += '\n';
      from += (from + 1 < to && from[1] == '\n') ? 2 : 1;
      continue;
    }
    if (c != '&') {
      out += c;
      ++from;
      continue;
    }
    const char *semicolon = static_cast<const char *>(std::memchr(from, ';', static_cast<size_t>(to - from)));
    if (!semicolon)
      return false;
    const QByteArrayView entity(from + 1, semicolon - from - 1);
    if (entity == "amp")
      out += '&';
    else if (entity == "lt")
      out += '<';
    else if (entity == "gt")
      out += '>';
    else if (entity == "quot")
      out += '"';
    else if (entity == "apos")
      out += '\'';
    else if (entity.startsWith('#')) {
      bool ok = false;
      // Both "#x41" and "#65" give 65, the letter A.
      const uint code =
          entity.startsWith("#x") ? entity.sliced(2).toUInt(&ok, 16) : entity.sliced(1).toUInt(&ok, 10);
      if (!ok || !AppendCodePoint(code, out))
        return false;
    } else {
      // Other names would need a document type to declare them, and Next refuses one.
      return false;
    }
    from = semicolon + 1;
  }
  return true;
}

// Must follow the StartElement of an element that is not self-closing; otherwise it would read on
// to the parent's end. The result is a view of the input or of storage, so it lasts only as long
// as both do unchanged. The input itself serves when the text runs straight to an end tag and
// holds no reference or carriage return; the rest goes through ReadText.
QByteArrayView TFastXml::ReadValue(QByteArray &storage) {
  const char *open = static_cast<const char *>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
  if (open && open + 1 < end_ && open[1] == '/' && !std::memchr(p_, '&', static_cast<size_t>(open - p_)) &&
      !std::memchr(p_, '\r', static_cast<size_t>(open - p_))) {
    const QByteArrayView plain(p_, open - p_);
    const int depth = depth_;
    p_ = open;
    if (Next() == EndElement && depth_ == depth - 1)
      return plain;
    Fail();
    return {};
  }
  storage = ReadText().toUtf8();
  return storage;
}

// Like ReadValue, expects to stand just behind a start tag that is not self-closing. After an
// error it returns the text gathered so far, so the caller has to check for the error.
QString TFastXml::ReadText() {
  QByteArray text;
  const int depth = depth_;
  while (!error_) {
    const char *open = static_cast<const char *>(std::memchr(p_, '<', static_cast<size_t>(end_ - p_)));
    if (!open) {
      Fail();
      break;
    }
    // The common case: plain text straight up to the end tag.
    const char *textEnd = open;
    if (text.isEmpty() && open + 1 < end_ && open[1] == '/' &&
        !std::memchr(p_, '&', static_cast<size_t>(textEnd - p_)) &&
        !std::memchr(p_, '\r', static_cast<size_t>(textEnd - p_))) {
      const QString plain = QString::fromUtf8(p_, textEnd - p_);
      p_ = open;
      if (Next() == EndElement && depth_ == depth - 1)
        return plain;
      // The end tag closed an inner element, so its text is kept and reading goes on. In
      // <si><t>ab</t><t>c</t></si>, read from si, "ab" is kept here, "c" is added the slower way,
      // and the end of si completes "abc".
      text = plain.toUtf8();
      if (error_)
        break;
      continue;
    }
    if (!AppendText(p_, textEnd, text)) {
      Fail();
      break;
    }
    p_ = open;
    const QByteArrayView rest(p_, end_ - p_);
    // These are skipped here and not by Next, which would run on to the next tag and lose the text
    // in between: a<!--x-->b must give ab.
    if (rest.startsWith("<!--") || rest.startsWith("<?")) {
      if (!SkipPast(rest.startsWith("<?") ? QByteArrayView("?>") : QByteArrayView("-->")))
        Fail();
      continue;
    }
    if (rest.startsWith("<![CDATA[")) {
      // The 9 is the length of the opening mark, and p_ - 3 below is where the closing one begins.
      // What lies between is taken as it stands, with no references replaced.
      const char *start = p_ + 9;
      if (!SkipPast("]]>")) {
        Fail();
        break;
      }
      text.append(start, p_ - 3 - start);
      continue;
    }
    const Token token = Next();
    if (token == EndElement && depth_ < depth)
      break;
    if (token == StartElement && !selfClosing_)
      continue; // inner elements' text counts
    if (token == Error || token == End)
      Fail();
  }
  return QString::fromUtf8(text);
}

// The depth to pass is depth_ as it was just after the parent's start tag: for a parent at 3, its
// end tag brings depth_ to 2 and ends the loop. Start tags of deeper levels are returned too, so a
// caller who wants direct children only must read or skip each one first. False also stands for an
// error.
bool TFastXml::NextChild(int depth) {
  while (depth_ >= depth) {
    const Token token = Next();
    if (token == Error || token == End) {
      Fail();
      return false;
    }
    if (token == StartElement)
      return true;
  }
  return false;
}

// To be called straight after a StartElement, while depth_ still counts that element; the loop
// ends once its own end tag has lowered depth_ below that value.
void TFastXml::SkipElement() {
  if (selfClosing_)
    return;
  const int depth = depth_;
  while (depth_ >= depth) {
    const Token token = Next();
    if (token == Error || token == End) {
      Fail();
      return;
    }
  }
}

} // namespace sheets::detail
