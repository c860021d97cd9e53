#include <gtest/gtest.h>

#include "platform/xls/compound_file.h"
#include "platform/xls/format_error.h"

namespace {

xls::Bytes Pattern(size_t size, uint8_t seed) {
  xls::Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 31 + seed);
  return data;
}

// Streams in the mini stream, in sectors of their own, empty, and enough of them that the
// directory takes several sectors.
TEST(CompoundFile, WritesAndReadsStreamsOfEverySizeInBothSectorSizes) {
  std::vector<xls::NamedStream> streams;
  size_t sizes[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 100000};
  for (size_t i = 0; i < std::size(sizes); ++i)
    streams.push_back({u"Stream" + std::u16string(1, char16_t(u'A' + i)), Pattern(sizes[i], uint8_t(i))});
  for (int i = 0; i < 40; ++i) streams.push_back({u"Extra" + std::u16string(1, char16_t(u'a' + i)), Pattern(10 + i, 7)});
  for (xls::SectorSize size : {xls::SectorSize::k512, xls::SectorSize::k4096}) {
    std::vector<xls::NamedStream> read = xls::ReadCompoundFile(xls::WriteCompoundFile(streams, size));
    ASSERT_EQ(read.size(), streams.size());
    for (const xls::NamedStream& expected : streams) {
      auto found = std::find_if(read.begin(), read.end(), [&](const auto& s) { return s.name == expected.name; });
      ASSERT_NE(found, read.end());
      EXPECT_EQ(found->data, expected.data);
    }
  }
}

// More than 109 allocation sectors need the allocation index chain after the header.
TEST(CompoundFile, LargeStreamUsesTheAllocationIndexChain) {
  std::vector<xls::NamedStream> streams{{u"Workbook", Pattern(8 * 1024 * 1024, 3)}};
  xls::Bytes file = xls::WriteCompoundFile(streams);
  EXPECT_GT(xls::Get32(file.data() + 0x48), 0u);  // index sectors
  EXPECT_EQ(xls::ReadCompoundFile(file).at(0).data, streams[0].data);
}

TEST(CompoundFile, DirectoryNamesCompareByLengthThenCaseInsensitively) {
  EXPECT_LT(xls::CompareDirectoryNames(u"Zz", u"Aaa"), 0);
  EXPECT_EQ(xls::CompareDirectoryNames(u"workbook", u"WORKBOOK"), 0);
  EXPECT_LT(xls::CompareDirectoryNames(u"Book", u"Bool"), 0);
}

TEST(CompoundFile, RejectsWhatIsNoCompoundFile) {
  xls::Bytes text(600, 'x');
  EXPECT_THROW(xls::ReadCompoundFile(text), xls::FormatError);
  EXPECT_THROW(xls::ReadCompoundFile(xls::Bytes{}), xls::FormatError);
}

}  // namespace
