#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "app/core/ClipboardService.h"
#include "tests/app/core/OutputTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSettings.h"

// The core's tests run in a GUI application, so the clipboard is real; without a display it is the offscreen
// platform's.
std::unique_ptr<QCoreApplication> fernwise_test::CreateTestApplication(int &argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}

namespace {

using H = TCSVHelper;
using ClipboardTest = OutputTest;

TEST(ClipboardService, SystemClipboardTakesTextAndGivesItBack) {
  const QString text = QStringLiteral("a\tb, \"c\"\nCafé €\n");
  EXPECT_EQ(SystemClipboard().PutText(text), TClipboardPut::Taken);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
  EXPECT_EQ(SystemClipboard().PutText(QString()), TClipboardPut::Taken);
}

// The clipboard targets as another program would paste them: the same text as the golden files.
TEST_F(ClipboardTest, ClipboardTargetsReadBackFromTheSystemClipboard) {
  AddFixtureList();
  const struct {
    int target;
    const char *golden;
  } targets[] = {
      {H::QuickbooksBatchChecks, "quickbooks-batch-checks.txt"},
      {H::QuickbooksBatchDeposits, "quickbooks-batch-deposits.txt"},
      {H::QuickbooksBatchCCard, "quickbooks-batch-ccard.txt"},
      {H::Clipboard, "clipboard.txt"},
  };
  for (const bool german : {false, true}) {
    german ? UseGerman() : UseEnglish();
    for (const auto &t : targets) {
      QGuiApplication::clipboard()->clear();
      ASSERT_TRUE(H::CreateCSV(t.target, Refs(), QString(), rtl::CP_UTF8)) << t.golden;
      EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(ReadBytes(FixturePath(t.golden))))
          << t.golden;
    }
  }
}

} // namespace
