// The texture list: deep copies, new entries, checked access.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "texture/texture_helpers.h"
#include "texture/tzr_zrtexture_list.h"

namespace tbt {
namespace {

using testing::FillPattern;
using testing::SameBytes;

TEST(TextureList, AddCopyIsDeepAndTakesTheBumpMapOnlyWithHasBump) {
  for (const bool bump : {true, false}) {
    TZRTexture source;
    FillPattern(source.ColorMap(), 3, 2, 1);
    FillPattern(source.BumpMap(), 3, 2, 2);  // pixels even without HasBump
    source.HasBump = bump;
    source.BumpBrightness = -3, source.BumpContrast = 16, source.BumpNoise = 4;
    source.ColorMap().Compressed = false;
    TZRTextureList list;
    list.AddNew();
    // The empty entry from AddNew holds index 0, so the copy must land at, and AddCopy must
    // return, index 1.
    ASSERT_EQ(1, list.AddCopy(source));
    TZRTexture& copy = list.GetTexture(1);
    EXPECT_TRUE(SameBytes(source.ColorMap(), copy.ColorMap()));
    // Equal bytes would also pass if both textures shared one pixel buffer; differing pointers
    // rule that out.
    EXPECT_NE(source.ColorMap().Bits, copy.ColorMap().Bits);
    EXPECT_EQ(bump, copy.HasBump);
    EXPECT_EQ(bump ? 3 : 0, copy.BumpMap().Width) << bump;
    // Checked both ways: without HasBump the source still holds 3 x 2 pixels while the copy's
    // width is 0, so the comparison has to come out false.
    EXPECT_EQ(bump, SameBytes(source.BumpMap(), copy.BumpMap()));
    // Unlike the bump map, the three parameters are copied whatever HasBump says.
    EXPECT_EQ(-3, copy.BumpBrightness);
    EXPECT_EQ(16, copy.BumpContrast);
    EXPECT_EQ(4, copy.BumpNoise);
    EXPECT_TRUE(copy.ColorMap().Compressed);  // a fresh buffer's default
  }
}

TEST(TextureList, AddNewAppendsAnEmptyTextureToFill) {
  TZRTextureList list;
  TZRTexture& t = list.AddNew().Texture;
  EXPECT_EQ(0, t.ColorMap().Width);
  EXPECT_FALSE(t.HasBump);
  // Written through the returned reference and read back by index, which shows that the reference
  // is the stored entry itself.
  t.BumpNoise = 5;
  EXPECT_EQ(5, list.GetTexture(0).BumpNoise);
  EXPECT_EQ(1, list.Count());
}

TEST(TextureList, AnIndexOutsideTheEntriesRaisesTheListIndexError) {
  TZRTextureList list;
  list.AddNew();
  list.AddNew();
  // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
  for (const int bad : {-1, 2, 5}) {
    try {
      list.GetTexture(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ("List index out of bounds (" + std::to_string(bad) + ")", std::string(e.what()));
    }
  }
  list.Clear();
  EXPECT_EQ(0, list.Count());
  EXPECT_THROW(list.GetTexture(0), EListError);
}

}  // namespace
}  // namespace tbt
