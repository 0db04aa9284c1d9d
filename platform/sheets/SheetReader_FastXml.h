#pragma once
// Inside the sheet reader: a forward-only reader of machine-written XML in UTF-8, for the big parts of a
// package (a sheet and its shared strings), several times faster than a general XML reader. It knows
// elements, attributes, text with character and entity references, CDATA, comments and processing
// instructions; it refuses document type declarations. Names are compared without their prefix.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <vector>

namespace sheets::detail {

class TFastXml {
public:
  enum Token { StartElement, EndElement, End, Error };

  // Keeps (a shared copy of) the bytes.
  explicit TFastXml(QByteArray bytes)
      : bytes_(std::move(bytes)), p_(bytes_.constData()), end_(p_ + bytes_.size()) {}

  // The next element tag, text between tags skipped.
  Token Next();
  // Of the last start or end tag: its name without prefix; a start tag that closes itself.
  QByteArrayView Name() const { return name_; }
  bool SelfClosing() const { return selfClosing_; }
  // The raw value of the last start tag's attribute of that name (without prefix); empty when absent.
  QByteArrayView Attribute(QByteArrayView name) const;
  // Elements open; a start tag that closes itself does not count.
  int Depth() const { return depth_; }
  // After a start tag that does not close itself: its text up to its end tag (inner elements' tags
  // skipped), line ends normalised, references replaced. The end tag is consumed.
  QString ReadText();
  // As ReadText, in UTF-8: a view of the document itself for plain text, else of storage.
  QByteArrayView ReadValue(QByteArray &storage);
  // Inside the element opened at depth: moves to its next start tag, true; false past its end tag or on an
  // error (HasError tells).
  bool NextChild(int depth);
  // After a start tag: everything up to and including its end tag.
  void SkipElement();
  bool HasError() const { return error_; }
  // The whole document was read: every element closed.
  bool Complete() const { return p_ == end_ && depth_ == 0 && sawRoot_ && !error_; }

private:
  bool SkipPast(QByteArrayView terminator);
  Token Fail() {
    error_ = true;
    return Error;
  }
  bool AppendText(const char *from, const char *to, QByteArray &out);

  const QByteArray bytes_;
  const char *p_;
  const char *end_;
  QByteArrayView name_;
  bool selfClosing_ = false;
  struct TAttribute {
    QByteArrayView name, value;
  };
  std::vector<TAttribute> attributes_;
  int depth_ = 0;
  bool sawRoot_ = false;
  bool error_ = false;
};

// Byte-wise equality, inline (names are compared for every tag and attribute).
inline bool Same(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}

// The characters that the references to entities a document declares itself (<!ENTITY name "text">) expand
// to, all together, an entity's references inside its text counted in; counting stops past limit. A general
// XML reader expands them, each within a bound of its own, but a part that names one entity of 4,000
// characters a million times would still take gigabytes. Zero for a document that declares none.
qint64 DeclaredEntityChars(QByteArrayView xml, qint64 limit);

// A decimal number of an attribute; -1 when it is none.
qint64 AttributeNumber(QByteArrayView value);

} // namespace sheets::detail
