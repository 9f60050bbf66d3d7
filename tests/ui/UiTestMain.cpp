// The window tests run on the offscreen platform unless another is asked
// for. The web views' sandbox cannot run as root. The user's settings are
// kept in a folder of the run's own, emptied before every test, so no test
// reads or writes the settings of the user who runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QSettings>
#include <filesystem>

#include "TestUtil.h"

namespace {

class TFreshSettings : public ::testing::EmptyTestEventListener {
 public:
  explicit TFreshSettings(std::string folder) : folder_(std::move(folder)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);
  }

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  const korvelin::test::TTempDir home;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // A screen of a usual size: the plugin's own is narrower than the
    // window's smallest size.
    const std::string screen = home.Write(
        "screen.json", R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1920, "height": 1200,
                                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString("offscreen:configfile=" + screen));
  }
  const std::string settings = home / "settings";
  // Both the ini path and the configuration folder point into the run's own.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settings));
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshSettings(settings));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
