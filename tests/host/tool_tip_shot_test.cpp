// Tooltips in scripted sessions, on real widgets: hovering shows a
// control's tooltip (also a disabled one's), and pictures hold it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QToolTip>
#include <QWidget>

#include "host/script/tool_tip_shot.h"

namespace ZR_NS::test {
namespace {

// QToolTip's state is shared by the whole application, so SetUp and TearDown both ask for it to be
// hidden, to keep one test's tooltip out of the next.
class ToolTipShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QToolTip::hideText();
    window_.resize(320, 120);
    // The window is the parent and deletes the box; box_ only borrows it.
    box_ = new QComboBox(&window_);
    box_->setGeometry(10, 10, 200, 30);
    box_->addItem("sRGB");
    window_.show();
  }
  void TearDown() override { QToolTip::hideText(); }
  QWidget window_;
  QComboBox* box_ = nullptr;
};

TEST_F(ToolTipShotTest, HoverShowsADisabledControlsToolTipAndThePictureHoldsIt) {
  box_->setToolTip("Unavailable while Color as Grayscale is on");
  box_->setEnabled(false);
  // Taken before the hover, as the picture without a tooltip.
  const QImage plain = window_.grab().toImage();
  host::hoverOver(box_);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "Unavailable while Color as Grayscale is on");
  const QImage shot = host::grabWithToolTip(&window_).toImage();
  EXPECT_GE(shot.width(), plain.width());
  EXPECT_GE(shot.height(), plain.height());
  // Cropping to the plain picture's rectangle and converting to its format leaves only drawn
  // content to differ, not size or pixel format.
  EXPECT_NE(shot.copy(plain.rect()).convertToFormat(plain.format()), plain)
      << "the tooltip is missing from the picture";
}

TEST_F(ToolTipShotTest, HoveringAControlWithoutToolTipShowsNothing) {
  host::hoverOver(box_);
  EXPECT_FALSE(QToolTip::isVisible());
  EXPECT_EQ(host::grabWithToolTip(&window_).toImage(), window_.grab().toImage());
}

TEST_F(ToolTipShotTest, APictureGrowsToHoldATooltipReachingBeyondTheTarget) {
  // Twelve copies of 15 characters make 180, to reach past the 320-pixel window.
  box_->setToolTip(QString("a long tooltip ").repeated(12));
  host::hoverOver(box_);
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_GT(host::grabWithToolTip(&window_).width(), window_.width());
}

}  // namespace
}  // namespace ZR_NS::test
