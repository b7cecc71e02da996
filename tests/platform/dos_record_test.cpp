/*
 * Exercises files of fixed 256-byte records, opened under file number 1 or 2. The usual path is to
 * open a file, bind fields that divide its record buffer, fill them, and write the buffer to a
 * record; a read brings a record back into the same buffer. Tests check the buffer, the last
 * record number, the host file and the error numbers. Several tests set a drive capacity, since
 * the room left is shared by both file numbers and by saved memory images.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos_fixture.h"

namespace vd::test {
namespace {

class DosRecordTest : public DosFixture {
 protected:
  // Takes the buffer by its length, so zero bytes stay in the text and can be compared.
  std::string bufferText(int number) const {
    const auto& b = dos.recordBuffer(number);
    return std::string(b.begin(), b.end());
  }
};

TEST_F(DosRecordTest, OpeningAMissingFileCreatesItEmpty) {
  // The host file gets the upper-case DOS name, NEW.P16, whatever the spelling in the call.
  dos.openRecordFile("A:\\NEW.p16", 1);
  EXPECT_TRUE(dos.isOpen(1));
  EXPECT_EQ(dos.recordCount(1), 0.0);
  EXPECT_EQ(bufferText(1), std::string(kRecordBytes, '\0'));
  EXPECT_TRUE(fs::exists(drive / "NEW.P16"));
  EXPECT_EQ(fs::file_size(drive / "NEW.P16"), 0u);
}

TEST_F(DosRecordTest, PartialLastRecordReadsWithAZeroTail) {
  std::string content(300, '\0');
  // Values run from 1 to 251, so a zero in the buffer can come from padding and not from the file.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 251 + 1);
  writeHost(drive / "PIC.P16", content);
  dos.openRecordFile("A:\\PIC.P16", 1);
  EXPECT_EQ(dos.recordCount(1), 2.0);

  dos.recordRead(1, 2);
  // 300 - 256 leaves 44 bytes of content, and 212 zeros fill the record.
  EXPECT_EQ(bufferText(1), content.substr(256) + std::string(212, '\0'));
  EXPECT_EQ(dos.lastRecord(1), 2.0);

  dos.recordRead(1, 1);
  EXPECT_EQ(bufferText(1), content.substr(0, 256));
  EXPECT_EQ(errorOf([&] { dos.recordRead(1, 3); }), err::kInputPastEnd);
  // The failed read of record 3 leaves the last record number as it was.
  EXPECT_EQ(dos.lastRecord(1), 1.0);
}

TEST_F(DosRecordTest, WriteSendsTheWholeBufferWhateverTheBindings) {
  dos.openRecordFile("A:\\IMG.P16", 1);
  dos.bindFields(1, {128, 128});
  dos.leftFill(1, 0, std::string(128, 'a'));
  dos.rightFill(1, 1, std::string(128, 'b'));
  dos.recordWrite(1, 1);
  // Rebinding moves the field borders but leaves the buffer's bytes alone. "XY" is padded to the 5
  // bytes of field 0, field 1 has no width and takes nothing, and bytes 5 to 255 still hold what
  // record 1 was written from.
  dos.bindFields(1, {5, 0});
  dos.leftFill(1, 0, "XY");
  dos.rightFill(1, 1, "ignored");
  dos.recordWrite(1, 2);
  EXPECT_EQ(dos.lastRecord(1), 2.0);
  dos.close(1);

  const std::string first = std::string(128, 'a') + std::string(128, 'b');
  const std::string second = "XY   " + first.substr(5);
  EXPECT_EQ(readHost(drive / "IMG.P16"), first + second);
}

TEST_F(DosRecordTest, FillsPadWithBlanksOrCut) {
  dos.openRecordFile("A:\\F.C16", 2);
  // Fields follow each other from the start of the buffer: bytes 0 to 3, 4 to 7 and 8 to 9.
  dos.bindFields(2, {4, 4, 2});
  dos.leftFill(2, 0, "AB");
  dos.rightFill(2, 1, "AB");
  EXPECT_EQ(dos.fieldText(2, 0), "AB  ");
  EXPECT_EQ(dos.fieldText(2, 1), "  AB");
  dos.leftFill(2, 0, "ABCDEF");
  // Text that is too long loses its end in both kinds of fill, so a right fill keeps "ABCD" as
  // well, not "CDEF".
  dos.rightFill(2, 1, "ABCDEF");
  dos.leftFill(2, 2, std::string("\x0D\x0A", 2));
  EXPECT_EQ(dos.fieldText(2, 0), "ABCD");
  EXPECT_EQ(dos.fieldText(2, 1), "ABCD");
  EXPECT_EQ(bufferText(2).substr(0, 10), "ABCDABCD\x0D\x0A");
  // Fields count from 0, so 3 is one past the last of the three bound.
  EXPECT_EQ(errorOf([&] { dos.leftFill(2, 3, "X"); }), err::kIllegalCall);
}

TEST_F(DosRecordTest, WritePastTheEndFillsTheGapWithZeros) {
  dos.openRecordFile("A:\\GAP.P16", 1);
  dos.bindFields(1, {256});
  dos.leftFill(1, 0, "Z");
  // Record 3 starts at byte 512; the two records before it were never written and read as zeros.
  dos.recordWrite(1, 3);
  EXPECT_EQ(dos.recordCount(1), 3.0);
  dos.close(1);
  const std::string bytes = readHost(drive / "GAP.P16");
  EXPECT_EQ(bytes, std::string(512, '\0') + "Z" + std::string(255, ' '));
}

TEST_F(DosRecordTest, FileNumberAndStateErrors) {
  dos.openRecordFile("A:\\ONE.P16", 1);
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\ONE.P16", 1); }), err::kAlreadyOpen);
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\OTHER.P16", 1); }), err::kAlreadyOpen);
  // The same file under the other number, however it is spelt.
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("a:\\work\\..\\one.p16", 2); }), err::kAlreadyOpen);
  EXPECT_FALSE(dos.isOpen(2));

  // Numbers other than 1 and 2 can't be opened, but isOpen may still be asked about them and
  // answers false.
  for (int number : {0, 3, -1}) {
    EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\X.P16", number); }), err::kBadFileNumber);
    EXPECT_FALSE(dos.isOpen(number));
  }
  EXPECT_EQ(errorOf([&] { dos.recordRead(2, 1); }), err::kNotOpen);
  EXPECT_EQ(errorOf([&] { dos.recordWrite(2, 1); }), err::kNotOpen);
  EXPECT_EQ(errorOf([&] { dos.recordCount(2); }), err::kNotOpen);
  EXPECT_EQ(errorOf([&] { dos.lastRecord(2); }), err::kNotOpen);
  EXPECT_EQ(errorOf([&] { dos.bindFields(2, {1}); }), err::kNotOpen);
  EXPECT_EQ(errorOf([&] { dos.fieldText(2, 0); }), err::kNotOpen);

  // 128 + 129 is 257, one byte more than the record; the next call fills it exactly, and a field
  // of width 0 is allowed.
  EXPECT_EQ(errorOf([&] { dos.bindFields(1, {128, 129}); }), err::kFieldOverflow);
  EXPECT_EQ(errorOf([&] { dos.bindFields(1, {256, 0}); }), 0);
  // Records count from 1, so 0 and negative numbers are illegal calls.
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, 0); }), err::kIllegalCall);
  EXPECT_EQ(errorOf([&] { dos.recordRead(1, -5); }), err::kIllegalCall);
  // The largest record number is 2^24 - 1 = 16777215. Reading that one passes the range check and
  // fails because the file is empty.
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, int64_t{1} << 24); }), err::kOverflow);
  EXPECT_EQ(errorOf([&] { dos.recordRead(1, int64_t{1} << 24); }), err::kOverflow);
  EXPECT_EQ(errorOf([&] { dos.recordRead(1, (int64_t{1} << 24) - 1); }), err::kInputPastEnd);

  dos.close(2);  // not open: nothing happens
  dos.close(1);
  EXPECT_FALSE(dos.isOpen(1));
  // Closing under number 1 has released the file, so it can be opened under number 2.
  dos.openRecordFile("A:\\ONE.P16", 2);
  dos.closeAll();
  EXPECT_FALSE(dos.isOpen(2));
}

TEST_F(DosRecordTest, OpeningEmptiesTheBufferAndKeepsTheFile) {
  writeHost(drive / "KEEP.P16", std::string(256, 'k'));
  dos.openRecordFile("A:\\KEEP.P16", 1);
  EXPECT_EQ(bufferText(1), std::string(kRecordBytes, '\0'));
  EXPECT_EQ(dos.recordCount(1), 1.0);
  dos.close(1);
  EXPECT_EQ(readHost(drive / "KEEP.P16"), std::string(256, 'k'));
}

TEST_F(DosRecordTest, WritePastTheCapacityFailsAsDiskFullWithoutGrowing) {
  writeHost(drive / "OTHER.DAT", std::string(100, 'o'));
  // Room for the 100 bytes already there and two records, 612 bytes in all; a third record would
  // need 868.
  dos.mapDrive('A', {drive, false, 100 + 2 * kRecordBytes});
  dos.openRecordFile("A:\\IMG.P16", 1);
  dos.recordWrite(1, 1);
  dos.recordWrite(1, 2);  // exactly at the capacity
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, 3); }), err::kDiskFull);
  EXPECT_EQ(fs::file_size(drive / "IMG.P16"), 2u * kRecordBytes);
  dos.recordWrite(1, 1);  // rewriting takes no room
  EXPECT_EQ(dos.lastRecord(1), 1.0);
}

// A file opened while the drives are held still checks its drive's capacity after the hold has
// ended, when the handle the hold had of the drive's folder is closed and its number may go to
// another folder (here the empty folder OUTSIDE).
TEST_F(DosRecordTest, AFileOpenedDuringAHoldKeepsItsCapacityAfterIt) {
  writeHost(drive / "OTHER.DAT", std::string(2 * kRecordBytes, 'o'));
  // 768 bytes, of which OTHER.DAT takes 512: one record fits and a second does not.
  dos.mapDrive('A', {drive, false, 3 * kRecordBytes});
  {
    // The inner block ends the hold before the first write, which is the order under test.
    const DriveHold hold(dos);
    dos.openRecordFile("A:\\IMG.P16", 1);
  }
  std::vector<int> others;
  // open hands out the lowest free descriptor number, so eight opens are meant to take over the
  // one the hold gave back. Measured through it, the drive would look empty and the second record
  // would be accepted.
  for (int i = 0; i < 8; ++i) others.push_back(open((base / "OUTSIDE").c_str(), O_RDONLY));
  dos.recordWrite(1, 1);  // the drive is full now
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, 2); }), err::kDiskFull);
  EXPECT_EQ(fs::file_size(drive / "IMG.P16"), 1u * kRecordBytes);
  for (int fd : others) close(fd);
}

// Records are read ahead of need; a record written since reads back as written.
TEST_F(DosRecordTest, ReadsSeeEarlierWritesAndThePartialLastRecord) {
  writeHost(drive / "PIC.P16", std::string(2 * kRecordBytes, 'o') + "tail");
  dos.openRecordFile("A:\\PIC.P16", 1);
  // This read may fetch record 2 ahead as well; the write to it must then win over what was
  // fetched.
  dos.recordRead(1, 1);
  dos.bindFields(1, {kRecordBytes});
  dos.leftFill(1, 0, "new");
  dos.recordWrite(1, 2);
  dos.recordRead(1, 2);
  EXPECT_EQ(bufferText(1), "new" + std::string(kRecordBytes - 3, ' '));
  dos.recordRead(1, 3);
  EXPECT_EQ(bufferText(1), "tail" + std::string(kRecordBytes - 4, '\0'));
  EXPECT_EQ(errorOf([&] { dos.recordRead(1, 4); }), err::kInputPastEnd);
  EXPECT_EQ(dos.lastRecord(1), 3.0);
}

// A peek shows the record and the whole records after it, as the file holds them, and changes
// neither the buffer nor the last record; a partial record only a read can get.
TEST_F(DosRecordTest, PeekShowsTheWholeRecordsFromTheOneAsked) {
  std::string content(3 * kRecordBytes + 10, '\0');
  // The cycle of 253 differs from the record size, so records start with different bytes (1, then
  // 4, then 7) and a peek at the wrong record shows. No value is 0.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 253 + 1);
  writeHost(drive / "PIC.P16", content);
  dos.openRecordFile("A:\\PIC.P16", 1);
  const auto text = [](std::span<const uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(dos.recordPeek(1, 1)), content.substr(0, 3 * kRecordBytes));
  EXPECT_EQ(text(dos.recordPeek(1, 2)), content.substr(kRecordBytes, 2 * kRecordBytes));
  // Record 4 exists but holds just 10 bytes, so there is no whole record to show.
  EXPECT_TRUE(dos.recordPeek(1, 4).empty());
  EXPECT_EQ(bufferText(1), std::string(kRecordBytes, '\0'));
  EXPECT_EQ(dos.lastRecord(1), 0.0);
  // After the peeks a read still gets the record asked for, not the one last looked at.
  dos.recordRead(1, 2);
  EXPECT_EQ(bufferText(1), content.substr(kRecordBytes, kRecordBytes));
}

// An open file keeps its drive's used bytes between records; writes through the other file
// number and memory images take room from it all the same.
TEST_F(DosRecordTest, EverythingWrittenOnTheDriveCountsAgainstItsCapacity) {
  dos.mapDrive('A', {drive, false, 3 * kRecordBytes});
  dos.openRecordFile("A:\\ONE.P16", 1);
  dos.openRecordFile("A:\\TWO.P16", 2);
  dos.recordWrite(1, 1);
  dos.recordWrite(2, 1);
  dos.recordWrite(1, 2);  // the drive is full now
  EXPECT_EQ(errorOf([&] { dos.recordWrite(2, 2); }), err::kDiskFull);
  EXPECT_EQ(fs::file_size(drive / "TWO.P16"), 1u * kRecordBytes);

  dos.closeAll();
  // 1280 bytes, of which ONE.P16 holds 512 and TWO.P16 holds 256 from above. Record 3 brings the
  // total to 1024 and the saved image to 1280.
  dos.mapDrive('A', {drive, false, 5 * kRecordBytes});
  dos.openRecordFile("A:\\ONE.P16", 1);
  dos.recordWrite(1, 3);
  const std::vector<uint8_t> segment(kRecordBytes);
  dos.memorySave("A:\\TILES.PTN", segment, 0, kRecordBytes - 1);  // 256 bytes with its end byte
  // A count that had missed the image would stand at 1024 and let this record in.
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, 4); }), err::kDiskFull);
  EXPECT_EQ(fs::file_size(drive / "ONE.P16"), 3u * kRecordBytes);
}

TEST_F(DosRecordTest, ReadOnlyDriveReadsButNeverWrites) {
  writeHost(drive / "OLD.P16", std::string(10, 'x'));
  dos.mapDrive('A', {drive, true, std::nullopt});
  dos.openRecordFile("A:\\OLD.P16", 1);
  dos.recordRead(1, 1);
  EXPECT_EQ(bufferText(1).substr(0, 11), std::string(10, 'x') + '\0');
  EXPECT_EQ(errorOf([&] { dos.recordWrite(1, 1); }), err::kWriteProtected);
  EXPECT_EQ(readHost(drive / "OLD.P16"), std::string(10, 'x'));
  // Opening a missing file would create it, which a read-only drive refuses; the existing OLD.P16
  // opens without trouble.
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\NEW.P16", 2); }), err::kWriteProtected);
  EXPECT_FALSE(fs::exists(drive / "NEW.P16"));
}

TEST_F(DosRecordTest, MissingFolderAndFolderNames) {
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\NOPE\\X.P16", 1); }), err::kFileNotFound);
  fs::create_directory(drive / "WORK");
  // A folder can't be opened as a record file and reports write protection, whereas a bare drive
  // has no file name at all.
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:\\WORK", 1); }), err::kWriteProtected);
  EXPECT_EQ(errorOf([&] { dos.openRecordFile("A:", 1); }), err::kBadFileName);
  EXPECT_FALSE(dos.isOpen(1));
}

}  // namespace
}  // namespace vd::test
