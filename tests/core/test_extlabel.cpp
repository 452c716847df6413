// The embossed label's model, driven through a recording canvas and host.
//
// The recording canvas uses a fixed-pitch "font": every character is 10
// pixels wide except the blank (4), every line 12 high. It follows the text
// rules of DrawTextA: "&" prefixes unless DT_NOPREFIX, "\n" breaks lines and
// DT_WORDBREAK breaks between words within Right - Left.
#include "core/cp1251.h"
#include "core/extlabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace lumeria;

namespace {

// These widths fix every expected size below: "Word" is 4 * 10 = 40 wide and "ab cd ef" is 6 * 10
// + 2 * 4 = 68.
constexpr int kCharWidth = 10;
constexpr int kBlankWidth = 4;
constexpr int kLineHeight = 12;

std::string ColorName(TColor c) {
    switch (c) {
    case clWhite:
        return "white";
    case clBlack:
        return "black";
    case clGrayText:
        return "gray";
    case clWindowText:
        return "text";
    case clBtnFace:
        return "face";
    case clPurple:
        return "purple";
    default: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%08X", static_cast<unsigned>(c));
        return buf;
    }
    }
}

// Prints the four edges, not a size; the host's log and Size() give width x height instead.
std::string RectText(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

std::string FlagsText(TTextFlags f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(f));
    return f == 0 ? "0" : buf;
}

// The text as it shows: prefixes resolved unless DT_NOPREFIX.
std::string Shown(const std::string& text, TTextFlags flags) {
    if (flags & DT_NOPREFIX)
        return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The & is dropped and the next character is taken whatever it is, so && shows one & and
        // an & at the very end shows nothing. Stepping over the taken character keeps the second &
        // from starting a prefix of its own.
        if (text[i] == '&') {
            if (i + 1 < text.size())
                out += text[++i];
        } else {
            out += text[i];
        }
    }
    return out;
}

int Width(const std::string& s) {
    int w = 0;
    for (char c : s)
        w += c == ' ' ? kBlankWidth : kCharWidth;
    return w;
}

// The lines of a text after line ends and, with DT_WORDBREAK, word breaks.
std::vector<std::string> Lines(const std::string& shown, TTextFlags flags, int width) {
    // Starting with one empty paragraph makes an empty text count as one line and gives a text
    // ending in a line end an empty last line.
    std::vector<std::string> paragraphs{""};
    for (char c : shown) {
        if (c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back() += c;
    }
    if (!(flags & DT_WORDBREAK))
        return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        std::string line;
        std::size_t start = 0;
        bool first = true;
        // The <= lets an empty paragraph pass once with an empty word, so it still yields a line;
        // after the last word start becomes size + 1 and ends the loop.
        while (start <= p.size()) {
            std::size_t end = p.find(' ', start);
            if (end == std::string::npos)
                end = p.size();
            const std::string word = p.substr(start, end - start);
            // A line is broken only between words, so a word wider than the width still goes on a
            // line of its own. Within 66, "ab cd" takes 44 and fits, but "ab cd ef" would take 68,
            // so ef starts the second line.
            if (first) {
                line = word;
                first = false;
            } else if (Width(line + " " + word) <= width) {
                line += " " + word;
            } else {
                lines.push_back(line);
                line = word;
            }
            start = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// Writes every call as one line of text into a log owned by the caller, which must outlive the
// canvas. Drawn text keeps its & signs and is cut at the given length, so the log shows exactly
// what the model passed.
class RecordingCanvas : public TLabelCanvas {
public:
    explicit RecordingCanvas(std::vector<std::string>& log) : FLog(log) {}
    void FillRect(const TRect& rect, TColor color) override {
        FLog.push_back("fill " + RectText(rect) + " " + ColorName(color));
    }
    void ClearBrush() override { FLog.push_back("clear"); }
    void SetFont() override { FLog.push_back("font"); }
    void SetFontColor(TColor color) override { FLog.push_back("color " + ColorName(color)); }
    void DrawText(const char* text, int length, const TRect& rect, TTextFlags flags) override {
        FLog.push_back("draw " + RectText(rect) + " " + FlagsText(flags) + " '" + std::string(text, length) +
                       "'");
    }
    void MeasureText(const char* text, int length, TRect& rect, TTextFlags flags) override {
        // Taken before the rectangle changes. Left and Top stay, while Right and Bottom are set
        // anew from them, and the old width serves only as the limit for word breaking, so a later
        // measurement into the same rectangle starts from this result.
        const std::string in = RectText(rect);
        int widest = 0;
        const auto lines = Lines(Shown(std::string(text, length), flags), flags, rect.Right - rect.Left);
        for (const std::string& l : lines)
            widest = std::max(widest, Width(l));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + kLineHeight * static_cast<int>(lines.size());
        FLog.push_back("measure " + in + " " + FlagsText(flags) + " '" + std::string(text, length) + "' -> " +
                       RectText(rect));
    }

private:
    std::vector<std::string>& FLog;
};

// Plays the part of the control around the label. It takes over the bounds it is given, so the
// next fit reads them back, and keeps canvas calls made for measuring apart from its own calls, so
// a test can look at either.
class RecordingHost : public TExtLabelHost {
public:
    TRect bounds = kExtLabelInitialBounds;
    bool enabled = true;
    std::vector<std::string> log;    // host calls: invalidate, setbounds, measure-canvas
    std::vector<std::string> canvas; // canvas calls while measuring

    TRect Bounds() const override { return bounds; }
    bool Enabled() const override { return enabled; }
    void Invalidate() override { log.push_back("invalidate"); }
    void SetBounds(const TRect& b) override {
        log.push_back("bounds " + std::to_string(b.Left) + "," + std::to_string(b.Top) + " " +
                      std::to_string(b.Width()) + "x" + std::to_string(b.Height()));
        bounds = b;
    }
    // A new canvas for each request, all writing to the same log, which therefore grows until
    // Reset clears it.
    std::unique_ptr<TLabelCanvas> MeasureCanvas() override {
        return std::make_unique<RecordingCanvas>(canvas);
    }
};

// host is declared before model because members are built in that order and the model is given a
// reference to the host.
struct Label {
    RecordingHost host;
    TExtLabelModel model{host};

    // Paints and returns the canvas calls.
    std::vector<std::string> Paint() {
        std::vector<std::string> log;
        RecordingCanvas canvas(log);
        model.Paint(canvas);
        return log;
    }
    // Clears only the logs; bounds and properties stay, so a test can set up a label and then see
    // just the calls of one change.
    void Reset() {
        host.log.clear();
        host.canvas.clear();
    }
};

std::string Size(const TRect& b) {
    return std::to_string(b.Width()) + "x" + std::to_string(b.Height());
}

} // namespace

// Although AutoSize is on, construction must not fit the label to its empty caption: the host
// keeps 66 x 18 and receives no call.
TEST(ExtLabel, StartsWithItsDefaultsAndDoesNothingOnConstruction) {
    Label l;
    EXPECT_EQ(l.model.ShadowIndent(), 2);
    EXPECT_EQ(l.model.DrawType(), dtLightRaised);
    EXPECT_EQ(l.model.LightColor(), clWhite);
    EXPECT_EQ(l.model.DarkColor(), clBlack);
    EXPECT_EQ(l.model.Alignment(), taLeftJustify);
    EXPECT_TRUE(l.model.AutoSize());
    EXPECT_FALSE(l.model.WordWrap());
    EXPECT_TRUE(l.model.ShowAccelChar());
    EXPECT_FALSE(l.model.Transparent());
    EXPECT_EQ(l.model.Caption(), "");
    EXPECT_EQ(Size(l.host.bounds), "66x18");
    EXPECT_TRUE(l.host.log.empty());
}

// A caption of w x h = 40 x 12 ("Word") sized by each style.
TEST(ExtLabel, SizesToTheCaptionWithTheMarginOfItsStyle) {
    struct Case {
        const char* name;
        TDrawType type;
        int indent;
        bool enabled;
        const char* size;
    };
    // The size is Right and Bottom after the last measuring step plus a margin, which is |indent|
    // for a shadow and 2 in the other rows. Shadow 3 ends with its text at the corner: 40 + 3 = 43
    // and 12 + 3 = 15. Shadow -3 ends 3 further down and right, so the 3 counts twice: 40 + 3 + 3
    // = 46. A disabled label gets the margin alone, giving 43 again.
    const Case cases[] = {
        {"none", dtNone, 2, true, "42x14"},
        {"light raised", dtLightRaised, 2, true, "42x14"},
        {"heavy raised", dtHeavyRaised, 2, true, "42x14"},
        {"light inset", dtLightInsert, 2, true, "42x14"},
        {"heavy inset", dtHeavyInsert, 2, true, "42x14"},
        {"shadow 2", dtShadow, 2, true, "42x14"},
        {"shadow 3", dtShadow, 3, true, "43x15"},
        {"shadow 50", dtShadow, 50, true, "90x62"},
        {"shadow 0 has no margin", dtShadow, 0, true, "40x12"},
        {"shadow -3 adds 2|n|", dtShadow, -3, true, "46x18"},
        {"shadow -50", dtShadow, -50, true, "140x112"},
        {"disabled raised: margin only", dtHeavyRaised, 2, false, "42x14"},
        {"disabled shadow 3: margin only", dtShadow, 3, false, "43x15"},
        {"disabled shadow -3: margin only", dtShadow, -3, false, "43x15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.host.enabled = c.enabled;
        l.model.SetDrawType(c.type);
        l.model.SetShadowIndent(c.indent);
        l.model.SetCaption("Word");
        EXPECT_EQ(Size(l.host.bounds), c.size);
        EXPECT_EQ(l.host.bounds.Left, 0);
    }
}

// Measuring runs every step of the style; each replaces Right and Bottom
// from the corner that holds at that moment.
TEST(ExtLabel, MeasuresThroughEveryStepOfTheStyle) {
    struct Case {
        const char* name;
        TDrawType type;
        int indent;
        std::vector<std::string> measures;
    };
    // Each input rectangle is the previous result with its corner moved. For heavy raised: from -1
    // the text ends at -1 + 40 = 39, from 1 at 41, and from 0 at 40, which is the Right that the
    // fit uses. The flags 0x440 are DT_CALCRECT | DT_EXPANDTABS.
    const Case cases[] = {
        {"none", dtNone, 2, {"measure 0,0,66,18 0x440 'Word' -> 0,0,40,12"}},
        {"light raised",
         dtLightRaised,
         2,
         {"measure -1,-1,66,18 0x440 'Word' -> -1,-1,39,11", "measure 0,0,39,11 0x440 'Word' -> 0,0,40,12"}},
        {"heavy raised",
         dtHeavyRaised,
         2,
         {"measure -1,-1,66,18 0x440 'Word' -> -1,-1,39,11", "measure 1,1,39,11 0x440 'Word' -> 1,1,41,13",
          "measure 0,0,41,13 0x440 'Word' -> 0,0,40,12"}},
        {"light inset",
         dtLightInsert,
         2,
         {"measure 1,1,66,18 0x440 'Word' -> 1,1,41,13", "measure 0,0,41,13 0x440 'Word' -> 0,0,40,12"}},
        {"heavy inset",
         dtHeavyInsert,
         2,
         {"measure 1,1,66,18 0x440 'Word' -> 1,1,41,13", "measure -1,-1,41,13 0x440 'Word' -> -1,-1,39,11",
          "measure 0,0,39,11 0x440 'Word' -> 0,0,40,12"}},
        {"shadow 3",
         dtShadow,
         3,
         {"measure 3,3,66,18 0x440 'Word' -> 3,3,43,15", "measure 0,0,43,15 0x440 'Word' -> 0,0,40,12"}},
        {"shadow -3",
         dtShadow,
         -3,
         {"measure 0,0,66,18 0x440 'Word' -> 0,0,40,12", "measure 3,3,40,12 0x440 'Word' -> 3,3,43,15"}},
        {"shadow 0",
         dtShadow,
         0,
         {"measure 0,0,66,18 0x440 'Word' -> 0,0,40,12", "measure 0,0,40,12 0x440 'Word' -> 0,0,40,12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetLoading(true); // keeps the label at 66 x 18 until the caption comes
        l.model.SetDrawType(c.type);
        l.model.SetShadowIndent(c.indent);
        l.model.SetLoading(false);
        l.Reset();
        l.model.SetCaption("Word");
        std::vector<std::string> measures;
        // The filter keeps only entries that begin with "measure", so the test does not depend on
        // other canvas calls made while measuring.
        for (const std::string& call : l.host.canvas)
            if (call.rfind("measure", 0) == 0)
                measures.push_back(call);
        EXPECT_EQ(measures, c.measures);
    }
}

// With word breaking the later steps break within the width the earlier
// steps left, so a raised caption may need more lines than a plain one.
TEST(ExtLabel, WordBreakingMeasuresWithinTheWidthTheEarlierStepsLeft) {
    // In the raised row the first step starts at -1, so 66 + 1 = 67 is available, 68 does not fit,
    // and "ab cd" leaves Right at -1 + 44 = 43. The second step starts at 0 with 43, too narrow
    // for 44, so each word gets a line: 20 + 2 = 22 wide and 3 * 12 + 2 = 38 high.
    struct Case {
        const char* name;
        TDrawType type;
        bool wordWrap;
        const char* size;
    };
    // "ab cd ef": 68 wide on one line; "ab cd" is 44.
    const Case cases[] = {
        {"plain, no breaking: one line", dtNone, false, "70x14"},
        {"plain, breaking within 66: two lines", dtNone, true, "46x26"},
        {"raised: 67 then 43 wide, three lines", dtLightRaised, true, "22x38"},
        {"raised, no breaking: one line", dtLightRaised, false, "70x14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetAutoSize(false);
        l.model.SetDrawType(c.type);
        l.model.SetWordWrap(c.wordWrap);
        l.model.SetCaption("ab cd ef");
        EXPECT_EQ(Size(l.host.bounds), "66x18"); // not refitted while AutoSize is off
        // Switched on last, so the caption is fitted once, from the untouched 66 x 18, with style
        // and word breaking already set.
        l.model.SetAutoSize(true);
        EXPECT_EQ(Size(l.host.bounds), c.size);
    }
}

// Painting a 50 x 20 label: the copies first, the text in the font colour
// last; only the top-left corner moves.
TEST(ExtLabel, PaintsTheStepsOfEachStyleInOrder) {
    struct Case {
        const char* name;
        TDrawType type;
        int indent;
        std::vector<std::string> calls;
    };
    const std::string text = " 0x50 'Go'"; // DT_EXPANDTABS | DT_WORDBREAK | DT_LEFT
    // The rectangles keep Right 50 and Bottom 20 in every step, since moving the corner alone
    // shifts left-aligned text. Raised styles put the light copy up-left, inset ones down-right,
    // and the heavy ones add a dark copy on the opposite side. Shadow copies use the dark colour.
    const Case cases[] = {
        {"none", dtNone, 2, {"font", "color purple", "draw 0,0,50,20" + text}},
        {"shadow 3: shadow down-right, text at the corner",
         dtShadow,
         3,
         {"font", "color black", "draw 3,3,50,20" + text, "color purple", "draw 0,0,50,20" + text}},
        {"shadow -3: shadow at the corner, text down-right",
         dtShadow,
         -3,
         {"font", "color black", "draw 0,0,50,20" + text, "color purple", "draw 3,3,50,20" + text}},
        {"shadow 0: shadow under the text",
         dtShadow,
         0,
         {"font", "color black", "draw 0,0,50,20" + text, "color purple", "draw 0,0,50,20" + text}},
        {"light raised",
         dtLightRaised,
         2,
         {"font", "color white", "draw -1,-1,50,20" + text, "color purple", "draw 0,0,50,20" + text}},
        {"heavy raised",
         dtHeavyRaised,
         2,
         {"font", "color white", "draw -1,-1,50,20" + text, "color black", "draw 1,1,50,20" + text,
          "color purple", "draw 0,0,50,20" + text}},
        {"light inset",
         dtLightInsert,
         2,
         {"font", "color white", "draw 1,1,50,20" + text, "color purple", "draw 0,0,50,20" + text}},
        {"heavy inset",
         dtHeavyInsert,
         2,
         {"font", "color white", "draw 1,1,50,20" + text, "color black", "draw -1,-1,50,20" + text,
          "color purple", "draw 0,0,50,20" + text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetAutoSize(false);
        // The position 7,9 must not show in the drawing calls: they use coordinates within the
        // label, starting at 0,0.
        l.host.bounds = TRect::Sized(7, 9, 50, 20);
        l.model.SetCaption("Go");
        l.model.SetFontColor(clPurple);
        l.model.SetDrawType(c.type);
        l.model.SetShadowIndent(c.indent);
        l.model.SetTransparent(true);
        // The brush is cleared even for a transparent label, which has no fill before it.
        std::vector<std::string> expected{"clear"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(l.Paint(), expected);
    }
}

TEST(ExtLabel, DrawsADisabledCaptionOnceInGreyAtTheCorner) {
    // The expected calls are the same for all styles and both indents. Shadow -3 is the telling
    // case, as its enabled text would be drawn at 3,3.
    for (TDrawType type : {dtNone, dtShadow, dtLightRaised, dtHeavyRaised, dtLightInsert, dtHeavyInsert}) {
        for (int indent : {-3, 3}) {
            SCOPED_TRACE(std::to_string(type) + " indent " + std::to_string(indent));
            Label l;
            l.model.SetAutoSize(false);
            l.host.bounds = TRect::Sized(0, 0, 50, 20);
            l.host.enabled = false;
            l.model.SetCaption("Go");
            l.model.SetDrawType(type);
            l.model.SetShadowIndent(indent);
            l.model.SetTransparent(true);
            EXPECT_EQ(l.Paint(),
                      (std::vector<std::string>{"clear", "font", "color gray", "draw 0,0,50,20 0x50 'Go'"}));
        }
    }
}

TEST(ExtLabel, PaintsTheBackgroundOnlyWhenOpaqueAndPassesTheAlignment) {
    struct Case {
        const char* name;
        bool transparent;
        bool wordWrap;
        TAlignment alignment;
        std::vector<std::string> calls;
    };
    // Alignment goes into the low bits of 0x50: 0 for left, 2 for right, 1 for centre. Word
    // breaking is set in all three rows, so the WordWrap property does not change the painting,
    // only the fit.
    const Case cases[] = {
        {"opaque, left",
         false,
         false,
         taLeftJustify,
         {"fill 0,0,50,20 face", "clear", "font", "color text", "draw 0,0,50,20 0x50 'Go'"}},
        {"transparent, right: always word-broken",
         true,
         false,
         taRightJustify,
         {"clear", "font", "color text", "draw 0,0,50,20 0x52 'Go'"}},
        {"opaque, centred, word wrap on",
         false,
         true,
         taCenter,
         {"fill 0,0,50,20 face", "clear", "font", "color text", "draw 0,0,50,20 0x51 'Go'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetAutoSize(false);
        l.host.bounds = TRect::Sized(0, 0, 50, 20);
        l.model.SetCaption("Go");
        l.model.SetDrawType(dtNone);
        l.model.SetTransparent(c.transparent);
        l.model.SetWordWrap(c.wordWrap);
        l.model.SetAlignment(c.alignment);
        EXPECT_EQ(l.Paint(), c.calls);
    }
}

// An empty caption and a lone "&" are measured as one blank; drawing never
// substitutes anything; without accelerators "&" is literal everywhere.
TEST(ExtLabel, SubstitutesABlankOnlyWhenMeasuring) {
    struct Case {
        const char* name;
        std::string caption;
        bool showAccel;
        const char* size;
        std::string measured; // the text of the last measurement and its flags
        std::string drawn;    // the text drawn in the font colour and its flags
    };
    // A blank is 4 wide, so with the margin of 2 the label becomes 6. A lone & would show nothing
    // as a prefix and is measured as a blank too, but with accelerators off it is an ordinary
    // character 10 wide. Turning them off adds DT_NOPREFIX, 0x800, to both the measuring and the
    // drawing flags.
    const Case cases[] = {
        {"empty", "", true, "6x14", "0x440 ' ' -> 0,0,4,12", "0x50 ''"},
        {"empty, accelerators off", "", false, "6x14", "0xc40 ' ' -> 0,0,4,12", "0x850 ''"},
        {"lone &", "&", true, "6x14", "0x440 ' ' -> 0,0,4,12", "0x50 '&'"},
        {"lone &, accelerators off: literal", "&", false, "12x14", "0xc40 '&' -> 0,0,10,12", "0x850 '&'"},
        {"&& draws one &", "&&", true, "12x14", "0x440 '&&' -> 0,0,10,12", "0x50 '&&'"},
        {"&& with accelerators off", "&&", false, "22x14", "0xc40 '&&' -> 0,0,20,12", "0x850 '&&'"},
        {"&Next", "&Next", true, "42x14", "0x440 '&Next' -> 0,0,40,12", "0x50 '&Next'"},
        {"&Next, accelerators off", "&Next", false, "52x14", "0xc40 '&Next' -> 0,0,50,12", "0x850 '&Next'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetDrawType(dtNone);
        l.model.SetTransparent(true);
        l.model.SetShowAccelChar(c.showAccel);
        l.model.SetCaption("x"); // so that every caption below is a change
        l.Reset();
        l.model.SetCaption(c.caption);
        // Without this stop, back() on an empty log would be undefined behaviour.
        ASSERT_FALSE(l.host.canvas.empty());
        // The starting rectangle 0,0,12,14 comes from fitting "x": 10 + 2 by 12 + 2.
        EXPECT_EQ(l.host.canvas.back(), "measure 0,0,12,14 " + c.measured);
        EXPECT_EQ(Size(l.host.bounds), c.size);
        const std::string rect =
            std::to_string(l.host.bounds.Width()) + "," + std::to_string(l.host.bounds.Height());
        EXPECT_EQ(l.Paint().back(), "draw 0,0," + rect + " " + c.drawn);
    }
}

TEST(ExtLabel, DrawsAndMeasuresAtMost255Characters) {
    Label l;
    l.model.SetDrawType(dtNone);
    const std::string caption = std::string(300, 'x');
    l.model.SetCaption(caption);
    // The property keeps all 300 characters, but only 255 reach the canvas: 255 * 10 + 2 = 2552.
    EXPECT_EQ(l.model.Caption(), caption);
    EXPECT_EQ(Size(l.host.bounds), std::to_string(255 * kCharWidth + 2) + "x14");
    const auto painted = l.Paint();
    EXPECT_EQ(painted.back(), "draw 0,0,2552,14 0x50 '" + std::string(255, 'x') + "'");
}

// Only the top-left corner of a right-aligned label's rectangle moves, so
// fitting keeps the right edge; other alignments keep the left edge.
TEST(ExtLabel, FittingKeepsTheRightEdgeOfARightAlignedLabel) {
    struct Case {
        const char* name;
        TAlignment alignment;
        int leftAfterWord;   // label at Left 100, Width 66; "Word" fits to 42
        int leftAfterLonger; // "Longer word" fits to 106
    };
    // Fitting "Word" moves Left to 166 - 42 = 124, and the longer caption moves it back past the
    // start to 166 - 106 = 60. The 106 is ten letters and one blank, 104, plus the margin of 2.
    const Case cases[] = {
        {"left", taLeftJustify, 100, 100},
        {"centre", taCenter, 100, 100},
        {"right: the right edge 166 stays", taRightJustify, 124, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.host.bounds = TRect::Sized(100, 30, 66, 18);
        l.model.SetAlignment(c.alignment);
        l.model.SetCaption("Word");
        EXPECT_EQ(l.host.bounds, TRect::Sized(c.leftAfterWord, 30, 42, 14));
        l.model.SetCaption("Longer word");
        // The last measurement starts with Right 103 and Bottom 11 because the raised style
        // measured first from -1,-1: -1 + 104 and -1 + 12.
        EXPECT_EQ(l.host.bounds, TRect::Sized(c.leftAfterLonger, 30, 106, 14));
        // The alignment never reaches the measurement.
        EXPECT_EQ(l.host.canvas.back(), "measure 0,0,103,11 0x440 'Longer word' -> 0,0,104,12");
    }
}

TEST(ExtLabel, RefusesAShadowIndentOutsideTheRangeSilently) {
    struct Case {
        const char* name;
        TDrawType type;
        int value;
        int stored;
        std::vector<std::string> host; // what the host saw, starting at a 42 x 14 label
    };
    // The accepted range is -50..50; the values just outside it leave the stored 2. With a shadow
    // every call refits and then repaints, even when the value is refused or unchanged. With a
    // raised style an accepted value is only stored, and the host sees nothing.
    const Case cases[] = {
        {"3 with shadow", dtShadow, 3, 3, {"bounds 0,0 43x15", "invalidate"}},
        {"-3 with shadow", dtShadow, -3, -3, {"bounds 0,0 46x18", "invalidate"}},
        {"0 with shadow", dtShadow, 0, 0, {"bounds 0,0 40x12", "invalidate"}},
        {"50 with shadow", dtShadow, 50, 50, {"bounds 0,0 90x62", "invalidate"}},
        {"-50 with shadow", dtShadow, -50, -50, {"bounds 0,0 140x112", "invalidate"}},
        {"51 refused, still refitted and repainted", dtShadow, 51, 2, {"bounds 0,0 42x14", "invalidate"}},
        {"-51 refused, still refitted and repainted", dtShadow, -51, 2, {"bounds 0,0 42x14", "invalidate"}},
        {"unchanged, still refitted and repainted", dtShadow, 2, 2, {"bounds 0,0 42x14", "invalidate"}},
        {"3 with raised: stored, nothing else", dtLightRaised, 3, 3, {}},
        {"51 with raised: nothing at all", dtLightRaised, 51, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetCaption("Word");
        l.model.SetDrawType(c.type);
        l.Reset();
        l.model.SetShadowIndent(c.value);
        EXPECT_EQ(l.model.ShadowIndent(), c.stored);
        EXPECT_EQ(l.host.log, c.host);
    }
}

// What each change does: stored or not, refitted, repainted, in which order.
TEST(ExtLabel, AppliesTheChangeRuleOfEachProperty) {
    using Change = void (*)(TExtLabelModel&);
    struct Case {
        const char* name;
        Change change;
        std::vector<std::string> host;
    };
    const std::vector<std::string> nothing;
    const std::vector<std::string> repaint{"invalidate"};
    const std::vector<std::string> refit{"bounds 0,0 42x14"};
    // Light and dark colour repaint and the draw type refits even without a change, while the
    // other setters tried here with an equal value do nothing. AutoSize and word wrap refit
    // without asking for a repaint. A new caption or font repaints before the fit, the draw type
    // after it, so the order of the two entries matters.
    const Case cases[] = {
        {"alignment unchanged", [](TExtLabelModel& m) { m.SetAlignment(taLeftJustify); }, nothing},
        {"alignment changed", [](TExtLabelModel& m) { m.SetAlignment(taCenter); }, repaint},
        {"auto size unchanged", [](TExtLabelModel& m) { m.SetAutoSize(true); }, nothing},
        {"auto size on again",
         [](TExtLabelModel& m) {
             m.SetAutoSize(false);
             m.SetAutoSize(true);
         },
         refit},
        {"accelerators unchanged", [](TExtLabelModel& m) { m.SetShowAccelChar(true); }, nothing},
        {"accelerators off", [](TExtLabelModel& m) { m.SetShowAccelChar(false); }, repaint},
        {"word wrap unchanged", [](TExtLabelModel& m) { m.SetWordWrap(false); }, nothing},
        {"word wrap on", [](TExtLabelModel& m) { m.SetWordWrap(true); }, refit},
        {"light colour unchanged", [](TExtLabelModel& m) { m.SetLightColor(clWhite); }, repaint},
        {"dark colour unchanged", [](TExtLabelModel& m) { m.SetDarkColor(clBlack); }, repaint},
        {"light colour changed", [](TExtLabelModel& m) { m.SetLightColor(clPurple); }, repaint},
        {"draw type unchanged: refit first",
         [](TExtLabelModel& m) { m.SetDrawType(dtLightRaised); },
         {"bounds 0,0 42x14", "invalidate"}},
        {"draw type changed: refit first",
         [](TExtLabelModel& m) { m.SetDrawType(dtShadow); },
         {"bounds 0,0 42x14", "invalidate"}},
        {"transparent unchanged", [](TExtLabelModel& m) { m.SetTransparent(false); }, nothing},
        {"transparent on", [](TExtLabelModel& m) { m.SetTransparent(true); }, repaint},
        {"colour changed", [](TExtLabelModel& m) { m.SetColor(clWhite); }, repaint},
        {"caption unchanged", [](TExtLabelModel& m) { m.SetCaption("Word"); }, nothing},
        {"caption changed: repaint first",
         [](TExtLabelModel& m) { m.SetCaption("Wordy"); },
         {"invalidate", "bounds 0,0 52x14"}},
        {"font changed: repaint first",
         [](TExtLabelModel& m) { m.FontChanged(); },
         {"invalidate", "bounds 0,0 42x14"}},
        {"font colour changed",
         [](TExtLabelModel& m) { m.SetFontColor(clPurple); },
         {"invalidate", "bounds 0,0 42x14"}},
        {"font colour unchanged", [](TExtLabelModel& m) { m.SetFontColor(clWindowText); }, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.model.SetCaption("Word");
        // Removes the calls made for the first caption; the label is now 42 x 14, which is what a
        // refit with the same caption gives again.
        l.Reset();
        c.change(l.model);
        EXPECT_EQ(l.host.log, c.host);
    }
}

// Each value given differs from the default, so a setter that stored nothing would be noticed.
TEST(ExtLabel, StoresEachPropertyItIsGiven) {
    Label l;
    l.model.SetAlignment(taRightJustify);
    l.model.SetWordWrap(true);
    l.model.SetShowAccelChar(false);
    l.model.SetLightColor(clPurple);
    l.model.SetDarkColor(clWhite);
    l.model.SetDrawType(dtHeavyInsert);
    l.model.SetTransparent(true);
    l.model.SetColor(clWhite);
    l.model.SetFontColor(clPurple);
    l.model.SetAutoSize(false);
    EXPECT_EQ(l.model.Alignment(), taRightJustify);
    EXPECT_TRUE(l.model.WordWrap());
    EXPECT_FALSE(l.model.ShowAccelChar());
    EXPECT_EQ(l.model.LightColor(), clPurple);
    EXPECT_EQ(l.model.DarkColor(), clWhite);
    EXPECT_EQ(l.model.DrawType(), dtHeavyInsert);
    EXPECT_TRUE(l.model.Transparent());
    EXPECT_EQ(l.model.Color(), clWhite);
    EXPECT_EQ(l.model.FontColor(), clPurple);
    EXPECT_FALSE(l.model.AutoSize());
}

TEST(ExtLabel, SkipsEveryRefitWhileLoadingAndDoesNothingWhenLoadingEnds) {
    Label l;
    l.host.bounds = TRect::Sized(10, 10, 120, 30);
    // AutoSize stays on the whole time; loading alone holds back the fit, so the given bounds are
    // not overwritten while properties arrive one by one.
    l.model.SetLoading(true);
    l.model.SetCaption("Word");
    l.model.SetDrawType(dtShadow);
    l.model.SetWordWrap(true);
    l.model.SetLoading(false);
    EXPECT_EQ(l.host.bounds, TRect::Sized(10, 10, 120, 30));
    EXPECT_TRUE(l.host.canvas.empty());
    // The next change that refits uses everything set meanwhile: shadow with indent 2 around
    // "Word" gives 42 x 14, and Left and Top stay at 10.
    l.model.FontChanged();
    EXPECT_EQ(l.host.bounds, TRect::Sized(10, 10, 42, 14));
}

TEST(ExtLabel, FindsTheAcceleratorAfterTheFirstAmpersand) {
    // Only the first & counts, and the character after it is returned as it is, even another & or
    // a blank. Zero means there is none, which includes an & with nothing after it. The Cyrillic
    // caption is converted first so that its letter is a single byte.
    const std::vector<std::pair<std::string, char>> cases = {
        {"&Next", 'N'},
        {"Go &to", 't'},
        {"no accelerator", 0},
        {"last&", 0},
        {"", 0},
        {"a&&b", '&'},
        {"&&", '&'},
        {"&", 0},
        {"&a&b", 'a'},
        {"x & y", ' '},
        {Cp1251("&Жёлтый"), Cp1251("Ж")[0]},
    };
    for (const auto& [caption, accel] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(AcceleratorOf(caption), accel);
    }
}

TEST(ExtLabel, ComparesLettersOfTheCodePageWithoutRegardToCase) {
    struct Case {
        const char* a; // UTF-8, one character each
        const char* b;
        bool same;
    };
    // Latin C and Cyrillic С look alike but are different letters. The pairs [ { and @ ` differ by
    // 0x20 just as a Latin letter's cases do, so masking that bit would wrongly match them; Ё and
    // ё are 0x10 apart, so a fixed distance does not work for every letter either.
    const Case cases[] = {
        {"n", "N", true}, {"N", "N", true},  {"n", "m", false}, {"ж", "Ж", true},  {"я", "Я", true},
        {"а", "А", true}, {"ё", "Ё", true},  {"і", "І", true},  {"ї", "Ї", true},  {"ґ", "Ґ", true},
        {"џ", "Џ", true}, {"ў", "Ў", true},  {"С", "C", false}, {"е", "ё", false}, {"1", "1", true},
        {"&", "&", true}, {"[", "{", false}, {"@", "`", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const char a = Cp1251(c.a)[0];
        const char b = Cp1251(c.b)[0];
        // Checked in both orders, since the result must not depend on which side is upper case.
        EXPECT_EQ(SameLetterIgnoringCase(a, b), c.same);
        EXPECT_EQ(SameLetterIgnoringCase(b, a), c.same);
    }
}

TEST(ExtLabel, TakesTheAcceleratorOnlyWhenEnabledAndShowingAccelerators) {
    struct Case {
        const char* name;
        std::string caption;
        bool enabled;
        bool showAccel;
        char typed;
        bool taken;
    };
    // The search covers the whole caption although painting stops at 255 characters: the & in the
    // last row is at index 280. An & at the end marks no letter, so the e before it is not taken.
    const Case cases[] = {
        {"lower case typed", "&Name", true, true, 'n', true},
        {"upper case typed", "&Name", true, true, 'N', true},
        {"other letter", "&Name", true, true, 'a', false},
        {"disabled", "&Name", false, true, 'n', false},
        {"accelerators off", "&Name", true, false, 'n', false},
        {"only & is last", "Name&", true, true, 'e', false},
        {"cyrillic", Cp1251("&Имя"), true, true, Cp1251("и")[0], true},
        {"past 255 characters", std::string(280, '.') + "&Z", true, true, 'z', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label l;
        l.host.enabled = c.enabled;
        l.model.SetShowAccelChar(c.showAccel);
        l.model.SetCaption(c.caption);
        EXPECT_EQ(l.model.MatchesAccelerator(c.typed), c.taken);
    }
}
