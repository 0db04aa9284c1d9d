#include "platform/pdfkit/PdfDocument.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "platform/pdfkit/PdfKit.h"

// MuPDF reports errors by longjmp. Every function below that opens an fz_try keeps only plain values
// (no C++ objects with destructors) in its frame, and C++ work called from MuPDF callbacks never throws.

namespace pdfkit {

namespace {

constexpr int kNoColour = -1;
constexpr size_t kHeaderSearch = 1024; // the PDF header may follow some junk, as readers allow

// The processor time one page's text may take. A statement page takes milliseconds; a hostile page (forms
// that draw forms a billion times, a text object of millions of glyphs) would otherwise take hours. The fuzz
// targets build the kit with a shorter limit, so that a page cut off as designed is not reported as slow.
#ifndef FERNWISE_PDFKIT_PAGE_TIME_MS
#define FERNWISE_PDFKIT_PAGE_TIME_MS 2000
#endif
constexpr std::chrono::nanoseconds kPageTimeLimit = std::chrono::milliseconds(FERNWISE_PDFKIT_PAGE_TIME_MS);
// Pages of one document that may run out of time before the rest of it is refused unread.
constexpr int kSlowPagesAllowed = 3;
constexpr std::chrono::milliseconds kWatchInterval{20};
// MuPDF skips the rest of a page's content after this many syntax errors; the page is then incomplete.
constexpr int kGiveUpErrors = 100;

void ignoreMessage(void *, const char *) {}

int errorOf(fz_context *ctx, int otherwise) {
  return fz_caught(ctx) == FZ_ERROR_MEMORY ? PDFKIT_ERROR_MEMORY : otherwise;
}

// A regular, readable file with "%PDF-" near its start.
int checkFile(const std::string &path, FILE *f) {
  struct stat st {};
  if (!f || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return PDFKIT_ERROR_FILE;
  char head[kHeaderSearch];
  const size_t n = std::fread(head, 1, sizeof head, f);
  for (size_t i = 0; i + 5 <= n; ++i)
    if (std::memcmp(head + i, "%PDF-", 5) == 0)
      return PDFKIT_OK;
  return PDFKIT_ERROR_NOT_PDF;
}

// The keyword "endstream" right after a stream's data. A repair sets the /Length of a stream that was cut off
// to reach the end of the file, so a stream without its closing keyword has lost its end.
bool endstreamFollows(FILE *file, int64_t at) {
  char tail[64];
  if (!file || fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0)
    return false;
  const size_t n = std::fread(tail, 1, sizeof tail, file);
  const char keyword[] = "endstream";
  const size_t k = sizeof keyword - 1;
  for (size_t i = 0; i + k <= n; ++i)
    if (std::memcmp(tail + i, keyword, k) == 0)
      return true;
  return false;
}

bool isWholeStream(fz_context *ctx, pdf_document *doc, pdf_obj *obj, FILE *file) {
  if (!pdf_is_stream(ctx, obj))
    return false;
  if (!pdf_is_indirect(ctx, obj))
    return true;
  const int64_t length = pdf_dict_get_int(ctx, pdf_resolve_indirect(ctx, obj), PDF_NAME(Length));
  const int64_t offset = pdf_get_xref_entry_no_null(ctx, doc, pdf_to_num(ctx, obj))->stm_ofs;
  return offset <= 0 || endstreamFollows(file, offset + length);
}

// After a repair: every page object and every content stream it names must still be there, whole.
bool pagesAreWhole(fz_context *ctx, pdf_document *doc, int pageCount, FILE *file) {
  for (int i = 0; i < pageCount; ++i) {
    pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
    if (!pdf_is_dict(ctx, page))
      return false;
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (!contents)
      continue;
    if (pdf_is_array(ctx, contents)) {
      for (int k = 0, n = pdf_array_len(ctx, contents); k < n; ++k)
        if (!isWholeStream(ctx, doc, pdf_array_get(ctx, contents, k), file))
          return false;
    } else if (!isWholeStream(ctx, doc, contents, file)) {
      return false;
    }
  }
  return true;
}

// MuPDF finds page n by walking the kids of every page tree node on its way, counting the pages before it:
// on a root whose kids are all pages (as many writers make them) that is n steps, and reading every page
// takes quadratic time. Such a root gets, in memory only, nodes of at most kFanOut kids between it and its
// pages, so that a page is found in a bounded number of steps. The pages keep their /Parent, so what they
// inherit stays the same, and they keep their order, so their numbers stay the same. Other trees stay as
// they are.
constexpr int kFanOut = 32;

// A kid that MuPDF's walk reads as one page: anything but a page tree node.
bool isPageLeaf(fz_context *ctx, pdf_obj *kid) {
  pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
  return !pdf_name_eq(ctx, type, PDF_NAME(Pages)) && (type || !pdf_dict_get(ctx, kid, PDF_NAME(Kids)));
}

// The items of level grouped kFanOut to a new page tree node, each node counting the pages below it.
pdf_obj *groupKids(fz_context *ctx, pdf_document *doc, pdf_obj *level, bool leaves) {
  const int n = pdf_array_len(ctx, level);
  pdf_obj *volatile grouped = pdf_new_array(ctx, doc, (n + kFanOut - 1) / kFanOut);
  fz_try(ctx) {
    for (int first = 0; first < n; first += kFanOut) {
      pdf_obj *node = pdf_array_push_dict(ctx, grouped, 3);
      pdf_obj *kids = pdf_dict_put_array(ctx, node, PDF_NAME(Kids), kFanOut);
      int64_t pages = 0;
      for (int i = first; i < n && i < first + kFanOut; ++i) {
        pdf_obj *kid = pdf_array_get(ctx, level, i);
        pdf_array_push(ctx, kids, kid);
        pages += leaves ? 1 : pdf_dict_get_int(ctx, kid, PDF_NAME(Count));
      }
      pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
      pdf_dict_put_int(ctx, node, PDF_NAME(Count), pages);
    }
  }
  fz_catch(ctx) {
    pdf_drop_obj(ctx, grouped);
    fz_rethrow(ctx);
  }
  return grouped;
}

bool allPageLeaves(fz_context *ctx, pdf_obj *kids) {
  for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i)
    if (!isPageLeaf(ctx, pdf_array_get(ctx, kids, i)))
      return false;
  return true;
}

// Never fails: a tree that cannot be read or deepened stays as it is.
void deepenFlatPageTree(fz_context *ctx, pdf_document *doc) {
  pdf_obj *volatile level = nullptr;
  fz_try(ctx) {
    pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    pdf_obj *kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    if (pdf_array_len(ctx, kids) > kFanOut && allPageLeaves(ctx, kids)) {
      level = pdf_keep_obj(ctx, kids);
      for (bool leaves = true; pdf_array_len(ctx, level) > kFanOut; leaves = false) {
        pdf_obj *grouped = groupKids(ctx, doc, level, leaves);
        pdf_drop_obj(ctx, level);
        level = grouped;
      }
      pdf_dict_put(ctx, root, PDF_NAME(Kids), level);
    }
  }
  fz_always(ctx) { pdf_drop_obj(ctx, level); }
  fz_catch(ctx) {} // the root stays flat: slower, and as right
}

// Page tree nodes below the root are followed this deep at most; a real tree is a few levels deep.
constexpr int kPageTreeDepth = 64;

// The pages a page tree node holds, counted by walking its kids: its /Count is only a claim (a file of two
// pages may claim a hundred million). Each indirect node counts once (seen, indexed by object number): a
// node named twice or in a cycle adds nothing the second time, so the count never passes the kids the file
// lists. Throws as MuPDF does.
int64_t pagesHeld(fz_context *ctx, pdf_obj *node, char *seen, int seenCount, int depth) {
  if (depth > kPageTreeDepth)
    return 0;
  pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
  int64_t pages = 0;
  for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
    pdf_obj *kid = pdf_array_get(ctx, kids, i);
    if (isPageLeaf(ctx, kid)) {
      ++pages;
      continue;
    }
    const int num = pdf_is_indirect(ctx, kid) ? pdf_to_num(ctx, kid) : -1;
    if (num >= seenCount || (num >= 0 && seen[num]))
      continue;
    if (num >= 0)
      seen[num] = 1;
    pages += pagesHeld(ctx, kid, seen, seenCount, depth + 1);
  }
  return pages;
}

int countPagesHeld(fz_context *ctx, pdf_document *doc) {
  const int objects = std::max(pdf_xref_len(ctx, doc), 0);
  char *volatile seen = static_cast<char *>(fz_calloc(ctx, static_cast<size_t>(objects) + 1, 1));
  volatile int64_t pages = 0;
  fz_try(ctx) {
    pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    if (pdf_is_indirect(ctx, root) && pdf_to_num(ctx, root) < objects)
      seen[pdf_to_num(ctx, root)] = 1;
    pages = pagesHeld(ctx, root, seen, objects, 0);
  }
  fz_always(ctx) { fz_free(ctx, seen); }
  fz_catch(ctx) { fz_rethrow(ctx); }
  const int64_t held = pages;
  return static_cast<int>(std::min<int64_t>(held, INT32_MAX));
}

pdf_document *openChecked(fz_context *ctx, const char *path, const char *password, FILE *file, int *error,
                          int *pageCount) {
  pdf_document *volatile doc = nullptr;
  volatile int code = PDFKIT_OK;
  volatile int pages = 0;
  fz_try(ctx) {
    doc = pdf_open_document(ctx, path);
    if (pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, password)) {
      code = PDFKIT_ERROR_PASSWORD;
    } else {
      pdf_count_pages(ctx, doc); // loads the page tree, or throws for one that cannot be read
      pages = countPagesHeld(ctx, doc);
      deepenFlatPageTree(ctx, doc);
      if (pages <= 0)
        code = PDFKIT_ERROR_DAMAGED;
      else if (pdf_was_repaired(ctx, doc))
        code = pagesAreWhole(ctx, doc, pages, file) ? PDFKIT_WARNING_REPAIRED : PDFKIT_ERROR_DAMAGED;
    }
  }
  fz_catch(ctx) { code = errorOf(ctx, PDFKIT_ERROR_DAMAGED); }
  *error = code;
  *pageCount = pages;
  if (code != PDFKIT_OK && code != PDFKIT_WARNING_REPAIRED) {
    pdf_drop_document(ctx, doc);
    return nullptr;
  }
  return doc;
}

bool lookUpPage(fz_context *ctx, pdf_document *doc, int index, fz_rect *media, int *rotate) {
  volatile bool found = false;
  fz_try(ctx) {
    pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
    if (!pdf_is_dict(ctx, page))
      fz_throw(ctx, FZ_ERROR_GENERIC, "page %d is not a dictionary", index + 1);
    if (media) {
      fz_rect r = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
      *media = fz_make_rect(std::fmin(r.x0, r.x1), std::fmin(r.y0, r.y1), std::fmax(r.x0, r.x1),
                            std::fmax(r.y0, r.y1));
    }
    if (rotate) {
      int turn = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))) % 360;
      if (turn < 0)
        turn += 360;
      *rotate = ((turn + 45) / 90) * 90 % 360;
    }
    found = true;
  }
  fz_catch(ctx) { found = false; }
  return found;
}

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// From PDF user space to the kit's page space: origin at the shown page's lower-left corner, y upward.
fz_matrix pageSpace(const fz_rect &media, int rotate) {
  const float w = media.x1 - media.x0, h = media.y1 - media.y0;
  fz_matrix turn = fz_identity;
  switch (rotate) {
  case 90:
    turn = fz_make_matrix(0, -1, 1, 0, 0, w);
    break;
  case 180:
    turn = fz_make_matrix(-1, 0, 0, -1, w, h);
    break;
  case 270:
    turn = fz_make_matrix(0, 1, -1, 0, h, 0);
    break;
  default:
    break;
  }
  return fz_concat(fz_translate(-media.x0, -media.y0), turn);
}

// The text device: hands every glyph of every text call to a PhraseBuilder.
struct GlyphDevice {
  fz_device super;
  PhraseBuilder *builder;
  bool failed;
};

bool feedGlyph(PhraseBuilder *builder, const Glyph &g) noexcept {
  try {
    builder->add(g);
    return true;
  } catch (...) {
    return false;
  }
}

bool feedExtra(PhraseBuilder *builder, int ucs) noexcept {
  try {
    builder->addToLastGlyph(static_cast<char32_t>(ucs));
    return true;
  } catch (...) {
    return false;
  }
}

void fontMetrics(fz_context *ctx, fz_font *font, double *ascent, double *descent) {
  const double a = fz_font_ascender(ctx, font), d = fz_font_descender(ctx, font);
  // Fonts without usable line metrics report their bounding box; fall back to typical proportions.
  if (a >= 0.5 && a <= 1.0 && d <= 0 && d >= -0.35) {
    *ascent = a;
    *descent = d;
  } else {
    *ascent = 0.8;
    *descent = -0.2;
  }
}

void collectText(fz_context *ctx, GlyphDevice *dev, const fz_text *text, fz_matrix ctm, int colour) {
  for (const fz_text_span *span = text->head; span; span = span->next) {
    Glyph g;
    g.font = fz_font_name(ctx, span->font);
    g.colour = colour;
    fontMetrics(ctx, span->font, &g.ascent, &g.descent);
    fz_matrix trm = span->trm;
    for (int i = 0; i < span->len && !dev->failed; ++i) {
      const fz_text_item &item = span->items[i];
      if (item.gid < 0) {
        if (item.ucs >= 0 && !feedExtra(dev->builder, item.ucs))
          dev->failed = true;
        continue;
      }
      if (item.ucs < 0)
        continue;
      trm.e = item.x;
      trm.f = item.y;
      const fz_matrix m = fz_concat(trm, ctm);
      const double advance = fz_advance_glyph(ctx, span->font, item.gid, span->wmode);
      double dx = m.a, dy = m.b, sx = m.c, sy = m.d;
      if (span->wmode) {
        dx = -m.c;
        dy = -m.d;
        sx = m.a;
        sy = m.b;
      }
      const double length = std::hypot(dx, dy);
      if (!(length > 0))
        continue;
      g.ch = static_cast<char32_t>(item.ucs);
      g.x = m.e;
      g.y = m.f;
      g.advX = advance * dx;
      g.advY = advance * dy;
      g.dirX = dx / length;
      g.dirY = dy / length;
      g.size = std::hypot(sx, sy);
      if (!feedGlyph(dev->builder, g))
        dev->failed = true;
    }
  }
  if (dev->failed)
    fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory while collecting text");
}

int rgbOf(fz_context *ctx, fz_colorspace *cs, const float *color, fz_color_params params) {
  if (!cs || !color)
    return kNoColour;
  float rgb[3] = {0, 0, 0};
  fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params);
  int packed = 0;
  for (float c : rgb)
    packed = (packed << 8) | static_cast<int>(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255));
  return packed;
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
              const float *color, float, fz_color_params params) {
  collectText(ctx, reinterpret_cast<GlyphDevice *>(dev), text, ctm, rgbOf(ctx, cs, color, params));
}

void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *, fz_matrix ctm,
                fz_colorspace *cs, const float *color, float, fz_color_params params) {
  collectText(ctx, reinterpret_cast<GlyphDevice *>(dev), text, ctm, rgbOf(ctx, cs, color, params));
}

void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect) {
  collectText(ctx, reinterpret_cast<GlyphDevice *>(dev), text, ctm, kNoColour);
}

void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *,
                    fz_matrix ctm, fz_rect) {
  collectText(ctx, reinterpret_cast<GlyphDevice *>(dev), text, ctm, kNoColour);
}

// Invisible text (an OCR layer over a scan) is text all the same.
void ignoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm) {
  collectText(ctx, reinterpret_cast<GlyphDevice *>(dev), text, ctm, kNoColour);
}

fz_device *newGlyphDevice(fz_context *ctx, PhraseBuilder *builder) {
  GlyphDevice *dev = fz_new_derived_device(ctx, GlyphDevice);
  dev->super.fill_text = fillText;
  dev->super.stroke_text = strokeText;
  dev->super.clip_text = clipText;
  dev->super.clip_stroke_text = clipStrokeText;
  dev->super.ignore_text = ignoreText;
  dev->builder = builder;
  dev->failed = false;
  return &dev->super;
}

int runPage(fz_context *ctx, pdf_document *doc, int index, fz_rect media, int rotate, PhraseBuilder *builder,
            fz_cookie *cookie) {
  fz_page *volatile page = nullptr;
  fz_device *volatile dev = nullptr;
  volatile int code = PDFKIT_OK;
  fz_try(ctx) {
    page = fz_load_page(ctx, &doc->super, index);
    fz_rect shown;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, reinterpret_cast<pdf_page *>(page), &shown, &pageCtm);
    const fz_matrix fromShown = fz_invert_matrix(pageCtm);
    dev = newGlyphDevice(ctx, builder);
    fz_run_page(ctx, page, dev, fz_concat(fromShown, pageSpace(media, rotate)), cookie);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_page(ctx, page);
  }
  fz_catch(ctx) { code = PDFKIT_ERROR_EXTRACTION; } // a refused allocation included: the page is over the limit
  return code;
}

// The memory MuPDF may hold for one context, its object cache included. A statement page needs a few
// megabytes; a hostile one asks for gigabytes (an inline image of 65,535 by 65,535 pixels, which MuPDF
// decodes while it parses past it, even for text). A request over the limit is refused, and the page that
// made it is an extraction error.
#ifndef FERNWISE_PDFKIT_MEMORY_MB
#define FERNWISE_PDFKIT_MEMORY_MB 768
#endif
constexpr size_t kMemoryLimit = size_t(FERNWISE_PDFKIT_MEMORY_MB) << 20;

// A context's allocator: the system's within kMemoryLimit, except that it refuses every request while a page
// run is being stopped, so that MuPDF stops even in the middle of one long operator (a string of a million
// glyphs).
struct Allocator {
  std::atomic<bool> refuse{false};
  std::atomic<size_t> used{0}; // usable bytes of the blocks handed out and not yet released
  bool allows(size_t more) const {
    const size_t now = used.load(std::memory_order_relaxed);
    return !refuse.load(std::memory_order_relaxed) && now <= kMemoryLimit && more <= kMemoryLimit - now;
  }
};

Allocator &allocatorOf(fz_context *ctx) { return *static_cast<Allocator *>(ctx->alloc.user); }

void *allocate(void *user, size_t size) {
  Allocator &a = *static_cast<Allocator *>(user);
  if (!a.allows(size))
    return nullptr;
  void *block = std::malloc(size);
  if (block)
    a.used.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
  return block;
}

void *reallocate(void *user, void *old, size_t size) {
  Allocator &a = *static_cast<Allocator *>(user);
  const size_t before = old ? malloc_usable_size(old) : 0;
  if (!a.allows(size > before ? size - before : 0))
    return nullptr;
  void *block = std::realloc(old, size);
  if (block) {
    a.used.fetch_sub(before, std::memory_order_relaxed);
    a.used.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
  }
  return block;
}

void release(void *user, void *old) {
  if (old)
    static_cast<Allocator *>(user)->used.fetch_sub(malloc_usable_size(old), std::memory_order_relaxed);
  std::free(old);
}

std::chrono::nanoseconds timeOn(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

// One thread a document, started at its first page, that sleeps through the pages of a sound document:
// starting and joining a thread for every page, or waking one every few milliseconds, costs more than
// reading a short page takes on a busy machine.
class PageWatch {
public:
  explicit PageWatch(fz_context *ctx) : allocator_(allocatorOf(ctx)) {}
  ~PageWatch() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
      thread_.join();
  }
  PageWatch(const PageWatch &) = delete;
  PageWatch &operator=(const PageWatch &) = delete;

  // The watch of one page, for as long as it lives.
  class Scope {
  public:
    Scope(PageWatch &watch, fz_cookie &cookie, std::chrono::nanoseconds limit) : watch_(watch) {
      watch_.start(cookie, limit);
    }
    ~Scope() { watch_.stop(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

  private:
    PageWatch &watch_;
  };

private:
  // Watches the processor time of the calling thread from now until stop(). Past the limit it raises the
  // cookie's abort flag, which MuPDF reads between content operators (inside forms too), and has the
  // context's allocator refuse every request until stop(). Processor time, not the clock on the wall, so
  // that a busy machine does not cut off a sound page.
  void start(fz_cookie &cookie, std::chrono::nanoseconds limit) {
    clockid_t clock = CLOCK_MONOTONIC;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
      clock = CLOCK_MONOTONIC;
    const std::chrono::nanoseconds deadline = timeOn(clock) + limit;
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!thread_.joinable())
        thread_ = std::thread([this] { watch(); });
      cookie_ = &cookie;
      clock_ = clock;
      deadline_ = deadline;
      wake = idle_;
    }
    if (wake)
      wake_.notify_one();
  }

  // Ends the watch of the page started last; the watching thread waits for the next one.
  void stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    cookie_ = nullptr;
    allocator_.refuse = false;
  }

  // A thread's processor time runs no faster than the clock on the wall, so the watcher sleeps for the time
  // the page has left (at least one interval) and looks again. A page that begins while it sleeps has its
  // whole limit ahead, so the watcher wakes early for it, never late.
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (!cookie_) {
        idle_ = true;
        wake_.wait(lock);
        idle_ = false;
        continue;
      }
      const std::chrono::nanoseconds left = deadline_ - timeOn(clock_);
      if (left <= std::chrono::nanoseconds::zero()) {
        std::atomic_ref<int>(cookie_->abort).store(1); // MuPDF's way to stop a run from another thread
        allocator_.refuse = true;
        cookie_ = nullptr;
        continue;
      }
      wake_.wait_for(lock, std::max<std::chrono::nanoseconds>(left, kWatchInterval));
    }
  }

  Allocator &allocator_;
  std::mutex mutex_;
  std::condition_variable wake_;
  fz_cookie *cookie_ = nullptr; // the page being watched, or none
  clockid_t clock_ = CLOCK_MONOTONIC;
  std::chrono::nanoseconds deadline_{};
  bool idle_ = false; // waiting for a page, to be woken
  bool stopping_ = false;
  std::thread thread_;
};

fz_context *newQuietContext() {
  Allocator *allocator = new (std::nothrow) Allocator;
  if (!allocator)
    return nullptr;
  const fz_alloc_context alloc = {allocator, allocate, reallocate, release};
  fz_context *ctx = fz_new_context(&alloc, nullptr, FZ_STORE_DEFAULT);
  if (!ctx) {
    delete allocator;
    return nullptr;
  }
  fz_set_warning_callback(ctx, ignoreMessage, nullptr);
  fz_set_error_callback(ctx, ignoreMessage, nullptr);
  return ctx;
}

void dropContext(fz_context *ctx) {
  if (!ctx)
    return;
  Allocator *allocator = &allocatorOf(ctx);
  fz_drop_context(ctx);
  delete allocator;
}

PdfDocument::PdfDocument(fz_context *ctx, pdf_document *doc, int pageCount)
    : ctx_(ctx), doc_(doc), pageCount_(pageCount), pages_(static_cast<size_t>(pageCount)),
      watch_(std::make_unique<PageWatch>(ctx)) {}

PdfDocument::~PdfDocument() {
  watch_.reset();
  pdf_drop_document(ctx_, doc_);
}

// Each page is looked up in the page tree once: on long files the walk down the tree is what costs.
const PdfDocument::PageInfo *PdfDocument::page(int number) {
  if (number < 1 || number > pageCount_)
    return nullptr;
  PageInfo &info = pages_[static_cast<size_t>(number - 1)];
  if (info.state == PageInfo::Unknown) {
    fz_rect media = fz_empty_rect;
    const bool found = lookUpPage(ctx_, doc_, number - 1, &media, &info.rotate);
    info.state = found ? PageInfo::Found : PageInfo::Missing;
    info.x0 = media.x0;
    info.y0 = media.y0;
    info.x1 = media.x1;
    info.y1 = media.y1;
  }
  return info.state == PageInfo::Found ? &info : nullptr;
}

std::unique_ptr<PdfDocument> PdfDocument::open(fz_context *ctx, const std::string &path,
                                               const std::string &password, int &error) {
  const std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  error = checkFile(path, file.get());
  if (error != PDFKIT_OK)
    return nullptr;
  int pageCount = 0;
  pdf_document *doc = openChecked(ctx, path.c_str(), password.c_str(), file.get(), &error, &pageCount);
  if (!doc)
    return nullptr;
  std::unique_ptr<PdfDocument> opened;
  try {
    opened.reset(new PdfDocument(ctx, doc, pageCount));
  } catch (...) {
    pdf_drop_document(ctx, doc);
    throw;
  }
  return opened;
}

bool PdfDocument::hasPage(int number) { return page(number) != nullptr; }

bool PdfDocument::geometry(int number, PageGeometry &out) {
  const PageInfo *info = page(number);
  if (!info)
    return false;
  const double w = finiteOrZero(info->x1 - info->x0), h = finiteOrZero(info->y1 - info->y0);
  const bool turned = info->rotate == 90 || info->rotate == 270;
  out.width = turned ? h : w;
  out.height = turned ? w : h;
  return true;
}

int PdfDocument::extractBlocks(int number, const TextOptions &options, std::vector<TextBlock> &blocks) {
  blocks.clear();
  const PageInfo *info = page(number);
  if (!info)
    return PDFKIT_ERROR_HANDLE;
  if (info->tooSlow || slowPages_ >= kSlowPagesAllowed)
    return PDFKIT_ERROR_EXTRACTION;
  PhraseBuilder builder(options, duplicates_);
  const fz_rect media = fz_make_rect(static_cast<float>(info->x0), static_cast<float>(info->y0),
                                     static_cast<float>(info->x1), static_cast<float>(info->y1));
  fz_cookie cookie{};
  int code = PDFKIT_OK;
  {
    const PageWatch::Scope watched(*watch_, cookie, kPageTimeLimit);
    code = runPage(ctx_, doc_, number - 1, media, info->rotate, &builder, &cookie);
  }
  // A run stopped for taking too long (whatever error its refused memory caused), or cut short by MuPDF
  // after too many errors, read only part of the page: no blocks rather than some of them.
  if (cookie.abort) {
    pages_[static_cast<size_t>(number - 1)].tooSlow = true;
    ++slowPages_;
  }
  if (cookie.abort || (code == PDFKIT_OK && cookie.errors >= kGiveUpErrors))
    code = PDFKIT_ERROR_EXTRACTION;
  if (code != PDFKIT_OK)
    return code;
  blocks = builder.finish();
  return PDFKIT_OK;
}

} // namespace pdfkit
