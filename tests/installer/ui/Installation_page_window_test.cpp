// The installation page while the sample catalogue is really installed, looked at from inside the
// installation: a timer of the test's own is due at every pump of the message loop, the pumps of
// the engine included, and each look draws the wizard's scene and reads its pixels back. The
// slide show is watched round all its slides on the test's clock, the main bar at the
// start of each database.
#include "WizardTestSupport.h"

#include "installer/engine/Dodbinstallishthings.h"
#include "installer/ui/Wizard_states.h"
#include "platform/ui/Timer.h"
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace wizardtest;

namespace installpage {

// Calls `look` at every pump of the message loop from now on, also inside the installation: a
// timer of one millisecond whose every tick moves the test's clock on by `step` ms, so it is due
// again at the next pump (a pump hands out only what was due when it started, so it still
// returns).
class TPumpWatch {
public:
    TPumpWatch(TManualClock& clock, std::function<void()> look, uint64_t step = 1)
        : clock_(clock), look_(std::move(look)), step_(step) {
        timer_.SetInterval(1);
        timer_.SetOnTimer([this](TTimer&) {
            clock_.Advance(step_);
            look_();
        });
        clock_.Advance(1);
    }

private:
    TManualClock& clock_;
    std::function<void()> look_;
    uint64_t step_;
    TTimer timer_;
};

// Inside an unpacking the engine lets messages through at most every two seconds of the clock;
// a watch that moves the clock on by more than that at each look is let in at every chance.
constexpr uint64_t kPastTheEnginesPumpWait = 2001;

// The wizard's scene drawn whole as it stands, read back from its buffer (0xAARRGGBB).
struct TDrawn {
    int width = 0;
    std::vector<uint32_t> bits;
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y * width + x)]; }
};

TDrawn Draw(TFormMainDbInstall& wizard) {
    TsgScene* scene = wizard.sgSceneMainAndOnly;
    scene->UpdateBuffer();
    TsgCanvas* canvas = scene->Canvas();
    canvas->BeginPixelAccess();
    TDrawn drawn;
    drawn.width = canvas->Width();
    drawn.bits.assign(canvas->BufferBits(),
                      canvas->BufferBits() + static_cast<size_t>(canvas->Width()) *
                                                 static_cast<size_t>(canvas->Height()));
    canvas->EndPixelAccess();
    return drawn;
}

int Channel(uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The mean difference of one colour channel between two drawings inside the rectangle (every
// third pixel each way): a slide differs from the next in most of its pixels.
double MeanDifference(const TDrawn& a, const TDrawn& b, const TsgRect& r) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.Top); y < static_cast<int>(r.Bottom); y += 3)
        for (int x = static_cast<int>(r.Left); x < static_cast<int>(r.Right); x += 3)
            for (int shift : {0, 8, 16}) {
                sum += std::abs(Channel(a.At(x, y), shift) - Channel(b.At(x, y), shift));
                ++n;
            }
    return n ? sum / n : 0;
}

// How many pixels wide the bar's fill is drawn: along the bar's middle row, from its left end,
// the columns near the wizard's indicator orange (the moving highlight only lightens it).
int DrawnFill(const TDrawn& drawn, const TsgRect& bar) {
    constexpr uint32_t kOrange = 0xF68D34;
    constexpr int kTolerance = 60;
    const int y = static_cast<int>((bar.Top + bar.Bottom) / 2);
    int filled = 0;
    for (int x = static_cast<int>(bar.Left); x < static_cast<int>(bar.Right); ++x) {
        const uint32_t c = drawn.At(x, y);
        bool near = true;
        for (int shift : {0, 8, 16})
            near = near && std::abs(Channel(c, shift) - Channel(kOrange, shift)) <= kTolerance;
        if (!near) {
            if (filled)
                break;
            continue;
        }
        ++filled;
    }
    return filled;
}

class InstallationPage : public WizardWindow {
protected:
    // The detected program, the wizard on its target page; Install is clicked by the test.
    void WalkToTargetPage() {
        Install(plLumora, "lm");
        StartWizard();
        ClickOn(wizard->ButtonMkay);
        ASSERT_EQ(ShownPage(), kStateChoosePath);
    }

    // Set up, in order, before the engine's first step: the page, the slide and its timer, the
    // free-space text and its timer. The looks wait for the last of these, so that a slide
    // timer that was never started is not started by the wait.
    bool InstallationRunning() const {
        return wizard->WizardState() == kStateInstallDbs && wizard->TimerDiskSpaceInfo->Enabled();
    }

    // The index of the slide the installation picture shows, or -1.
    int ShownSlide() const {
        TsgImage* slides[] = {wizard->MainBaseImage1, wizard->MainBaseImage2,
                              wizard->MainBaseImage3, wizard->MainBaseImage4,
                              wizard->MainBaseImage5, wizard->MainBaseImage6};
        for (int i = 0; i < 6; ++i)
            if (SameBitmap(wizard->ImageInstallation->Bitmap(), slides[i]->Bitmap()))
                return i;
        return -1;
    }
};

} // namespace installpage

using installpage::InstallationPage;

// While the engine works, the slides change every period of the timer, for as long as the
// installation lasts: watched on the test's clock through one period more than there are
// slides, each period ends on the next slide, drawn, with the timer still on; every slide is
// drawn once, and the show comes round to the first slide, drawn as it opened, and on again.
TEST_F(InstallationPage, TheSlideShowComesRoundEverySlideWhileTheDatabasesAreInstalled) {
    WalkToTargetPage();
    constexpr int kSlides = 6;
    constexpr int kPeriods = kSlides + 1;
    constexpr int kStep = 250;
    struct TLook {
        int slide;
        bool timerOn;
        installpage::TDrawn drawn;
    };
    std::vector<TLook> looks;
    installpage::TDrawn opening;
    TsgRect area;
    int firstSlide = -2;
    uint32_t interval = 0;
    bool watched = false;
    installpage::TPumpWatch watch(clock, [&] {
        if (watched || !InstallationRunning())
            return;
        watched = true;
        interval = wizard->ImageMainTimer->Interval();
        area = wizard->ImageInstallation->AbsoluteRect();
        firstSlide = ShownSlide();
        opening = installpage::Draw(*wizard);
        for (int period = 0; period < kPeriods; ++period) {
            // The timer's ticks come from the message loop, as the engine pumps it.
            for (uint32_t passed = 0; passed < interval; passed += kStep) {
                clock.Advance(kStep);
                Application->ProcessMessages();
            }
            looks.push_back(
                {ShownSlide(), wizard->ImageMainTimer->Enabled(), installpage::Draw(*wizard)});
        }
    });
    ClickOn(wizard->ButtonMkay);

    ASSERT_TRUE(watched) << "the installation pumped the message loop";
    EXPECT_EQ(interval, 8000u);
    EXPECT_EQ(firstSlide, 0) << "the page opens on the first slide";
    ASSERT_EQ(looks.size(), static_cast<size_t>(kPeriods));
    // A slide differs from the next in most of its pixels, from every other in many; the same
    // slide drawn again differs in none.
    constexpr double kNextSlide = 12;
    constexpr double kSameSlide = 2;
    for (int period = 0; period < kPeriods; ++period) {
        const TLook& look = looks[static_cast<size_t>(period)];
        const std::string after = "after period " + std::to_string(period + 1);
        EXPECT_EQ(look.slide, (period + 1) % kSlides) << after;
        EXPECT_TRUE(look.timerOn) << after;
        const installpage::TDrawn& before =
            period ? looks[static_cast<size_t>(period - 1)].drawn : opening;
        EXPECT_GT(installpage::MeanDifference(before, look.drawn, area), kNextSlide)
            << "the picture drawn changed " << after;
    }
    // The opening slide and the five after it are drawn as six different pictures.
    std::vector<const installpage::TDrawn*> round{&opening};
    for (int period = 0; period + 1 < kSlides; ++period)
        round.push_back(&looks[static_cast<size_t>(period)].drawn);
    for (size_t a = 0; a < round.size(); ++a)
        for (size_t b = a + 1; b < round.size(); ++b)
            EXPECT_GT(installpage::MeanDifference(*round[a], *round[b], area), kSameSlide)
                << "slides " << a + 1 << " and " << b + 1 << " are drawn alike";
    // Round again: the first slide as it opened, then the second as it was first drawn.
    EXPECT_LT(installpage::MeanDifference(opening, looks[kSlides - 1].drawn, area), kSameSlide)
        << "the show comes round to the first slide";
    EXPECT_LT(installpage::MeanDifference(looks[0].drawn, looks[kSlides].drawn, area), kSameSlide)
        << "and goes on to the second";
    EXPECT_EQ(ShownPage(), kStateFinal);
    EXPECT_FALSE(wizard->ImageMainTimer->Enabled()) << "the final page stops the show";
}

// The unpacking's share of the main bar is laid out database by database: at the start of each
// one the bar stands where the databases before it ended, below full, and it is full only once
// the last one has been unpacked.
TEST_F(InstallationPage, TheMainBarIsBelowFullAtEachDatabasesStartAndFullOnlyAfterTheLast) {
    WalkToTargetPage();
    TsgProgressBar* bar = wizard->ProgressBarInstallMainProcess;
    TsgText* status = wizard->TextInstallSubActivity;
    // The status text of the unpacking starts with text 152's words before the database's name.
    const UnicodeString installing = GetTranslatedText(GeneralMod, kInstallingDatabaseText);
    const int nameAt = installing.Pos(u"%s");
    ASSERT_GT(nameAt, 1);
    const UnicodeString prefix = installing.SubString(1, nameAt - 1);
    struct TStart {
        UnicodeString status;
        float value;
        float max;
        int drawn;
    };
    std::vector<TStart> starts;
    // The first look at a full bar: after how many starts, after how many looks at the latest
    // database's unpacking on its way (its sub bar started again and not yet full, the main
    // bar below full), and how wide it was drawn.
    struct TFull {
        size_t afterStarts;
        int unpackingLooks;
        int drawn;
    };
    std::vector<TFull> full;
    TsgProgressBar* sub = wizard->ProgressBarInstallSubProcess;
    UnicodeString lastStatus;
    int unpackingLooks = 0;
    installpage::TPumpWatch watch(
        clock,
        [&] {
            if (!InstallationRunning() || !full.empty())
                return;
            const UnicodeString now = status->Text();
            if (now.Pos(prefix) == 1 && now != lastStatus) {
                const installpage::TDrawn drawn = installpage::Draw(*wizard);
                starts.push_back({now, bar->Value(), bar->Max(),
                                  installpage::DrawnFill(drawn, bar->AbsoluteRect())});
                unpackingLooks = 0;
            } else if (!starts.empty() && bar->Value() < bar->Max() && sub->Value() < sub->Max()) {
                ++unpackingLooks;
            }
            lastStatus = now;
            if (!starts.empty() && bar->Value() >= bar->Max()) {
                const installpage::TDrawn drawn = installpage::Draw(*wizard);
                full.push_back({starts.size(), unpackingLooks,
                                installpage::DrawnFill(drawn, bar->AbsoluteRect())});
            }
        },
        installpage::kPastTheEnginesPumpWait);
    ClickOn(wizard->ButtonMkay);
    ASSERT_EQ(ShownPage(), kStateFinal);

    std::vector<int64_t> sizes;
    for (const auto& [type, entries] : wizard->Engine()->GetCatalogue())
        for (const TDatabaseEmbedded& entry : entries)
            sizes.push_back(entry.targetSize);
    ASSERT_GE(sizes.size(), 3u) << "a catalogue of several databases";
    ASSERT_EQ(starts.size(), sizes.size()) << "one status text a database";
    int64_t required = 0;
    for (int64_t size : sizes)
        required += size;
    // The archive copies took the first two fifths of the scale; the unpacking fills the rest.
    const int64_t scale = required * 5 / 3;
    int64_t expected = scale * 2 / 5;
    for (size_t i = 0; i < starts.size(); ++i) {
        const TStart& start = starts[i];
        const std::string which =
            "database " + std::to_string(i + 1) + ", " + start.status.ToUtf8();
        EXPECT_FLOAT_EQ(start.max, static_cast<float>(scale)) << which;
        EXPECT_NEAR(start.value, static_cast<float>(expected), 1.0f) << which;
        EXPECT_LT(start.value, start.max) << which;
        if (i > 0) {
            EXPECT_GT(start.drawn, starts[i - 1].drawn) << "the drawn bar grew: " << which;
        }
        expected += sizes[i];
    }
    ASSERT_EQ(full.size(), 1u) << "the bar was seen full";
    EXPECT_EQ(full[0].afterStarts, starts.size()) << "full only after the last database's start";
    // The unpacking lets messages through as it goes and once it is done: the last database
    // is seen on its way, below full, before the bar fills.
    EXPECT_GE(full[0].unpackingLooks, 1) << "full only once the last database is unpacked";
    EXPECT_GT(starts.back().drawn, 0);
    EXPECT_LT(starts.back().drawn, full[0].drawn) << "drawn below full at the last start";
    EXPECT_FLOAT_EQ(bar->Value(), bar->Max());
}
