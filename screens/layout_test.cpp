// The screen designs checked against what the program draws over them: the
// item texts the images must hold, and the cells they must leave blank.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "tools/screenc/screen_source.h"

namespace kestrum::screens {
namespace {

using screenc::ScreenImage;

// Compiles each .scr file of the design folder. A design that does not compile is reported and
// skipped, so the images after it move down one place and the count of 13 no longer holds.
std::vector<ScreenImage> CompileDesigns() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KESTRUM_SCREENS_DIR)) {
        if (entry.path().extension() == ".scr") files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting by name fixes which design gets which index, and the
    // tables below rely on those numbers, so a renamed file can change them.
    std::sort(files.begin(), files.end());
    std::vector<ScreenImage> images;
    for (const auto& file : files) {
        // Binary mode hands the compiler the bytes exactly as stored, with no conversion of line
        // ends.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto result = screenc::CompileScreen(text, file.filename().string());
        if (const auto* error = std::get_if<screenc::SourceError>(&result)) {
            ADD_FAILURE() << error->text();
            continue;
        }
        images.push_back(std::get<ScreenImage>(result));
    }
    return images;
}

// The images are compiled once for the whole suite and shared by its tests, which only read them.
class ScreenDesigns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images_ = new std::vector<ScreenImage>(CompileDesigns()); }
    static void TearDownTestSuite() { delete images_; }

    // An image holds 80 cells a row, two bytes each, character first and attribute second. Row 3,
    // column 2 is cell 242, so its character is byte 484 and its attribute byte 485. Rows and
    // columns count from 0.
    static std::uint8_t glyph(int image, int row, int column) {
        return (*images_)[static_cast<std::size_t>(image)][2 * static_cast<std::size_t>(row * 80 + column)];
    }
    static std::uint8_t attribute(int image, int row, int column) {
        return (*images_)[static_cast<std::size_t>(image)][2 * static_cast<std::size_t>(row * 80 + column) + 1];
    }

    static std::vector<ScreenImage>* images_;
};

std::vector<ScreenImage>* ScreenDesigns::images_ = nullptr;

// The other tests assert the same count before indexing, because the vector's own indexing does
// not check its range.
TEST_F(ScreenDesigns, ThereIsOneSourcePerImage) { EXPECT_EQ(images_->size(), 13u); }

// A text and the place in an image where its first character must stand. The blanks around the
// words are part of it and are compared too, so each entry fixes the full width of the item.
struct HeldText {
    int image;
    int row;
    int column;
    const char* text;
};

// Until the light bar first moves, the menus show the items the image holds.
const HeldText kHeldTexts[] = {
    {1, 3, 2, " Run RAMGR   "}, {1, 4, 2, " About       "}, {1, 5, 2, " Exit        "},
    {2, 5, 13, " Equal To Security    "}, {2, 6, 13, " Greater Than Security"},
    {2, 7, 13, " Less Than Security   "}, {2, 8, 13, " Restore USERS.BBS    "},
    {2, 10, 13, " Equal To Age         "}, {2, 11, 13, " Greater Than Age     "},
    {2, 12, 13, " Less Than Age        "}, {2, 14, 13, " Turn ALL User Flags A..D ON  "},
    {2, 15, 13, " Turn ALL User Flags A..D OFF "},
    {3, 5, 45, " VOICE Phone    "}, {3, 6, 45, " Birth Date     "}, {3, 7, 45, " DOB MM/DD Only "},
    {3, 8, 45, " DATA Phone     "}, {3, 9, 45, " Names          "}, {3, 10, 45, " Handles        "},
    {3, 11, 45, " Garbage CHR's  "}, {3, 12, 45, " Password       "}, {3, 13, 45, " Index Files    "},
    {4, 5, 31, " Take FIVE      "}, {4, 9, 31, " Type A         "}, {4, 10, 31, " Type B         "},
    {4, 11, 31, " Type C         "}, {4, 12, 31, " Type D         "}, {4, 16, 31, " Reserved       "},
    {5, 3, 26, " Credits          "}, {5, 4, 26, " Pending          "}, {5, 5, 26, " Security         "},
    {5, 6, 26, " Deleted          "}, {5, 7, 26, " Clr Scrn         "}, {5, 8, 26, " Page Pause       "},
    {5, 9, 26, " ANSI             "}, {5, 10, 26, " No-Kill          "}, {5, 11, 26, " Xfer Priority    "},
    {5, 12, 26, " Full Scn Editor  "}, {5, 13, 26, " Quiet Mode       "}, {5, 14, 26, " Hot-Keys         "},
    {5, 15, 26, " AVT/O            "}, {5, 16, 26, " Full Scn Viewer  "}, {5, 17, 26, " Hidden           "},
    {5, 18, 26, " Page Priority    "}, {5, 19, 26, " No Echo          "}, {5, 20, 26, " Guest            "},
    {6, 5, 23, " System Usage  "}, {6, 6, 23, " System Calls  "}, {6, 7, 23, " Last Call     "},
};

// Compares cell by cell: for " About" at column 2 the A is expected at column 3. Attribute 0x0F is
// bright white on black, and blanks must have it as well, so that the whole item looks the same.
TEST_F(ScreenDesigns, MenusHoldTheirItemTextsInWhiteOnBlack) {
    ASSERT_EQ(images_->size(), 13u);
    for (const auto& held : kHeldTexts) {
        const std::string text = held.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int column = held.column + static_cast<int>(i);
            EXPECT_EQ(glyph(held.image, held.row, column), static_cast<std::uint8_t>(text[i]))
                << "image " << held.image << " row " << held.row << " column " << column;
            EXPECT_EQ(attribute(held.image, held.row, column), 0x0F)
                << "image " << held.image << " row " << held.row << " column " << column;
        }
    }
}

// A rectangle of cells in one image, with first and last both included; a single row has the same
// number twice. The last field only labels failure messages.
struct FreeCells {
    int image;
    int firstRow;
    int lastRow;
    int firstColumn;
    int lastColumn;
    const char* what;
};

// Where the program writes, the image leaves blank cells on black.
const FreeCells kFreeCells[] = {
    // The longest value, the sysop's name, is 35 characters; the box's right
    // side stands after it.
    {0, 3, 5, 30, 74, "sysop, BBS name and version"},
    {1, 23, 23, 3, 74, "description"},
    {2, 23, 23, 0, 78, "description, warning and change lines"},
    {3, 23, 23, 3, 74, "description"},
    {4, 23, 23, 3, 74, "description"},
    {6, 23, 23, 3, 74, "description"},
    {5, 3, 7, 2, 22, "criterion, entry box and change widgets"},
    {5, 3, 15, 47, 74, "right column of the field menu"},
    {5, 23, 23, 0, 79, "changed and end lines"},
    {8, 1, 1, 0, 79, "status line"},
    {8, 12, 12, 19, 63, "viewer help"},
    {12, 23, 23, 34, 48, "Press Any Key"},
};

TEST_F(ScreenDesigns, CellsThatTheProgramWritesAreLeftBlank) {
    ASSERT_EQ(images_->size(), 13u);
    for (const auto& free : kFreeCells) {
        for (int row = free.firstRow; row <= free.lastRow; ++row) {
            for (int column = free.firstColumn; column <= free.lastColumn; ++column) {
                EXPECT_EQ(glyph(free.image, row, column), ' ')
                    << free.what << ": image " << free.image << " row " << row << " column " << column;
                // Only the high half of the attribute, the background, must be zero. The
                // foreground may be anything, since it does not show in a blank cell.
                EXPECT_EQ(attribute(free.image, row, column) & 0xF0, 0)
                    << free.what << ": image " << free.image << " row " << row << " column " << column;
            }
        }
    }
}

// Looks for the caption anywhere in row 0, as its column may differ between designs. The blanks at
// both ends belong to it, so the tab ends are expected directly beside those blanks.
TEST_F(ScreenDesigns, EveryTitleBarNamesTheProgramAndItsVersion) {
    ASSERT_EQ(images_->size(), 13u);
    const std::string caption = " KESTRUM v1.02 ";
    for (int image = 0; image < 13; ++image) {
        if (image == 7) continue;  // never shown
        std::string row0;
        // Gathers the characters of row 0 without their attributes, so the colour of the title bar
        // is not checked here.
        for (int column = 0; column < 80; ++column) row0.push_back(static_cast<char>(glyph(image, 0, column)));
        const auto at = row0.find(caption);
        ASSERT_NE(at, std::string::npos) << "image " << image;
        // A framed bar sets the caption between its tab ends, ╡ and ╞.
        if (glyph(image, 0, 0) != 0xC9) continue;
        // The next check reads the cell left of the caption, so a caption at column 0 has to stop
        // the test first.
        ASSERT_GT(at, 0u) << "image " << image;
        EXPECT_EQ(glyph(image, 0, static_cast<int>(at) - 1), 0xB5) << "image " << image;
        EXPECT_EQ(glyph(image, 0, static_cast<int>(at + caption.size())), 0xC6) << "image " << image;
    }
}

// Looks at characters only, so these cells may have any colour. Columns 0 to 29 of the row are
// free for a design, and image 7 is checked here like the others.
TEST_F(ScreenDesigns, NothingIsDesignedWhereTheLoaderStopsReading) {
    // Row 24 from column 30 is partly never drawn; a design there would show
    // half of itself.
    ASSERT_EQ(images_->size(), 13u);
    for (int image = 0; image < 13; ++image) {
        for (int column = 30; column < 80; ++column) {
            EXPECT_EQ(glyph(image, 24, column), ' ') << "image " << image << " column " << column;
        }
    }
}

// All of these checks concern image 8, and each part of it has its own rows: the report window 4
// to 10, its margin 11 and the bar 14.
TEST_F(ScreenDesigns, ProgressBarAndWindowSitOnTheirTracks) {
    ASSERT_EQ(images_->size(), 13u);
    // The report window is white on blue across its rows so that scrolled and
    // freshly printed lines look alike.
    for (int row = 4; row <= 10; ++row) {
        for (int column = 0; column < 80; ++column) {
            // The mask leaves the background, where 0x10 is blue. The foreground of these cells is
            // not compared.
            EXPECT_EQ(attribute(8, row, column) & 0xF0, 0x10) << "row " << row << " column " << column;
        }
    }
    // A scrolled line of the viewer runs one cell past column 79, blank on
    // blue, into row 11: that row is the window's blank bottom margin.
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(glyph(8, 11, column), ' ') << "row 11 column " << column;
        EXPECT_EQ(attribute(8, 11, column) & 0xF0, 0x10) << "row 11 column " << column;
    }
    // The bar's blocks (13 on 0) are drawn over a dark track with no frame in it.
    for (int column = 17; column <= 66; ++column) {
        EXPECT_EQ(attribute(8, 14, column) & 0xF0, 0) << "column " << column;
        // Character 0xB3 is the single vertical line of a frame; other characters in the track are
        // accepted.
        EXPECT_NE(glyph(8, 14, column), 0xB3) << "column " << column;
    }
}

}  // namespace
}  // namespace kestrum::screens
