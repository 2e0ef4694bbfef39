/*
 * Tests the reader for uncompressed Flash movies. ReadMovie parses the header, every tag header
 * and the DefineSound and StartSound bodies, and FindEventSound then picks the MP3 sound the movie
 * starts, with its play count. Most movies come from the testmovie generator, either patched byte
 * by byte or rebuilt from altered tags, and each refusal is checked against its exact message. A
 * failed call must leave its output object untouched. The last test reads the program's own movie
 * when its resources hold it.
 */
#include "sound/swf_reader.h"

#include "platform/resources/resources.h"
#include "sound/test_movie.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testmovie::Generated;
using testmovie::Tag;

// Frames of the generated sound; the DefineSound's sample count must equal it.
constexpr std::uint32_t kFrames = 9000;

// Built once and shared by every test; 16959 is the loop count its StartSound carries, as the
// Plays check below confirms.
const Generated& Movie() {
    static const Generated g = testmovie::MakeMovie(kFrames, 16959);
    return g;
}

// A SoundInfo with only the stop flag set, for a StartSound that stops the sound rather than
// starting it.
testmovie::SoundInfo Stopping() {
    testmovie::SoundInfo info;
    info.SyncStop = true;
    return info;
}

// Reads bytes that must be accepted, putting the reader's error into the failure message
// otherwise; the movie is returned even then so the caller's checks still run.
swf::Movie Read(const std::vector<std::uint8_t>& bytes) {
    swf::Movie movie;
    std::string error;
    EXPECT_TRUE(swf::ReadMovie(bytes, movie, error)) << error;
    return movie;
}

TEST(SwfReader, ReadsEveryFieldOfAGeneratedMovie) {
    const Generated& g = Movie();
    const swf::Movie m = Read(g.Bytes);
    EXPECT_EQ(m.Version, 6);
    EXPECT_EQ(m.FileLength, g.Bytes.size());
    EXPECT_EQ(m.FrameSize.XMin, 0);
    EXPECT_EQ(m.FrameSize.XMax, 4000);
    EXPECT_EQ(m.FrameSize.YMin, 0);
    EXPECT_EQ(m.FrameSize.YMax, 4000);
    // Compared as the raw header field, not as a number of frames per second.
    EXPECT_EQ(m.FrameRate, 0x0C00);
    EXPECT_EQ(m.FrameCount, 1);

    // Header: 8 bytes, a rectangle of 5 + 4 * 13 bits in 8 bytes, rate and count.
    std::size_t offset = 8 + 8 + 4;
    // Each tag must start where the previous one's header and body end, and the walk must land
    // exactly on the end of the file.
    ASSERT_EQ(m.Tags.size(), g.Tags.size());
    for (std::size_t i = 0; i < g.Tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Tags[i].Code, g.Tags[i].Code);
        EXPECT_EQ(m.Tags[i].Offset, offset);
        // A long header is the 2-byte code-and-length word followed by a 32-bit length, 6 bytes in
        // all.
        EXPECT_EQ(m.Tags[i].HeaderSize, g.Tags[i].LongHeader ? 6u : 2u);
        EXPECT_EQ(m.Tags[i].Length, g.Tags[i].Body.size());
        offset += m.Tags[i].HeaderSize + m.Tags[i].Length;
    }
    EXPECT_EQ(offset, g.Bytes.size());

    ASSERT_EQ(m.Sounds.size(), 1u);
    const swf::DefineSound& s = m.Sounds[0];
    EXPECT_EQ(s.SoundId, 1);
    EXPECT_EQ(s.Format, swf::kSoundMp3);
    EXPECT_EQ(s.RateCode, 2);
    EXPECT_EQ(s.Rate(), 22050);
    EXPECT_TRUE(s.Is16Bit);
    EXPECT_TRUE(s.Stereo);
    EXPECT_EQ(s.Channels(), 2);
    EXPECT_EQ(s.SampleCount, kFrames);
    EXPECT_EQ(s.SeekSamples, g.Sound.Seek);
    EXPECT_TRUE(
        std::equal(s.Data.begin(), s.Data.end(), g.Sound.Bytes.begin(), g.Sound.Bytes.end()));

    ASSERT_EQ(m.Starts.size(), 1u);
    const swf::StartSound& st = m.Starts[0];
    EXPECT_EQ(st.SoundId, 1);
    EXPECT_FALSE(st.SyncStop);
    EXPECT_FALSE(st.SyncNoMultiple);
    EXPECT_FALSE(st.InPoint);
    EXPECT_FALSE(st.OutPoint);
    EXPECT_EQ(st.LoopCount, 16959);
    EXPECT_TRUE(st.Envelope.empty());

    swf::EventSound event;
    std::string error;
    ASSERT_TRUE(swf::FindEventSound(m, event, error)) << error;
    EXPECT_EQ(event.Sound.SoundId, 1);
    // Here Plays equals the loop count itself; a missing or zero count gives one play, as
    // PlaysOnceWithoutALoopCountOrWithZero checks.
    EXPECT_EQ(event.Plays(), 16959u);
}

TEST(SwfReader, ReadsEverySoundInfoOptionAndBothTagHeaderForms) {
    testmovie::SoundInfo info;
    info.SyncNoMultiple = true;
    info.InPoint = 100;
    info.OutPoint = 70000;
    info.LoopCount = 3;
    info.Envelope = {0, 32768, 0, 44100, 0, 32768};
    testmovie::Header header;
    header.XMin = -20;
    header.YMax = 11000;
    // A mono 16-bit DefineSound of sound 7 with three data bytes, a StartSound with a long header
    // and every option, a stopping StartSound with a short header, and an End tag that also uses
    // the long form.
    const std::vector<Tag> tags = {
        {14, testmovie::DefineSoundBody(7, 2, 1, true, false, 1234, 0, {1, 2, 3}), false},
        {15, testmovie::StartSoundBody(7, info), true},
        {15, testmovie::StartSoundBody(7, Stopping()), false},
        {0, {}, true},
    };
    const swf::Movie m = Read(testmovie::BuildMovie(header, tags));
    EXPECT_EQ(m.FrameSize.XMin, -20);
    EXPECT_EQ(m.FrameSize.XMax, 4000);
    EXPECT_EQ(m.FrameSize.YMax, 11000);
    ASSERT_EQ(m.Tags.size(), 4u);
    EXPECT_EQ(m.Tags[0].HeaderSize, 2u);
    EXPECT_EQ(m.Tags[1].HeaderSize, 6u);
    EXPECT_EQ(m.Tags[3].HeaderSize, 6u);
    ASSERT_EQ(m.Sounds.size(), 1u);
    // Rate code 1 gives 11025 Hz.
    EXPECT_EQ(m.Sounds[0].Rate(), 11025);
    EXPECT_FALSE(m.Sounds[0].Stereo);
    EXPECT_EQ(m.Sounds[0].Data.size(), 3u);
    ASSERT_EQ(m.Starts.size(), 2u);
    const swf::StartSound& st = m.Starts[0];
    EXPECT_TRUE(st.SyncNoMultiple);
    EXPECT_EQ(st.InPoint, 100u);
    EXPECT_EQ(st.OutPoint, 70000u);
    EXPECT_EQ(st.LoopCount, 3);
    // Six numbers make two envelope points of three values each: a position and the left and right
    // levels.
    ASSERT_EQ(st.Envelope.size(), 2u);
    EXPECT_EQ(st.Envelope[1].Pos44, 44100u);
    EXPECT_EQ(st.Envelope[1].LeftLevel, 0);
    EXPECT_EQ(st.Envelope[1].RightLevel, 32768);
    EXPECT_TRUE(m.Starts[1].SyncStop);
}

// Every way of cutting the movie short is refused: at each tag boundary and inside every tag,
// whether or not the header's file length was cut to match.
TEST(SwfReader, RefusesTheMovieCutAnywhere) {
    const std::vector<std::uint8_t>& whole = Movie().Bytes;
    const swf::Movie m = Read(whole);
    // Every prefix shorter than the whole movie, from empty to one byte short.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        for (bool fixLength : {false, true}) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << (fixLength ? ", fixed" : ""));
            std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
            // Rewrites the little-endian file length in bytes 4 to 7 to match the cut, so the
            // length check no longer catches it; a prefix under 8 bytes has no such field.
            if (fixLength && cut >= 8)
                for (int i = 0; i < 4; ++i)
                    bytes[4 + i] = static_cast<std::uint8_t>(cut >> (8 * i));
            swf::Movie out;
            // A sentinel the reader must not overwrite when it fails.
            out.Version = 99;
            std::string error;
            ASSERT_FALSE(swf::ReadMovie(bytes, out, error));
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(out.Version, 99); // left untouched
        }
    }
    // Where the cut falls decides the message once the header no longer gives it away.
    auto errorAt = [&](std::size_t cut) {
        std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<std::uint8_t>(cut >> (8 * i));
        swf::Movie out;
        std::string error;
        swf::ReadMovie(bytes, out, error);
        return error;
    };
    // The generated movie's DefineSound, which has a long header.
    const swf::TagHeader& define = m.Tags[2];
    // A cut right at the start of tag 1 leaves the earlier tags whole, so the only fault is the
    // missing End tag.
    EXPECT_EQ(errorAt(m.Tags[1].Offset),
              "the movie ends at byte " + std::to_string(m.Tags[1].Offset) + " without an End tag");
    // Three bytes into the long header: the 2-byte word is there, the 32-bit length is not.
    EXPECT_EQ(errorAt(define.Offset + 3),
              "the movie ends inside the long header of DefineSound at byte " +
                  std::to_string(define.Offset));
    // Past the 6-byte header and 100 body bytes, short of the length the tag declares.
    EXPECT_EQ(errorAt(define.Offset + 6 + 100),
              "DefineSound at byte " + std::to_string(define.Offset) + " claims " +
                  std::to_string(define.Length) + " bytes, but only 100 follow");
    // 14 bytes end inside the 20-byte header of 8 fixed bytes, an 8-byte rectangle and 4 bytes of
    // rate and count.
    EXPECT_EQ(errorAt(14), "the movie ends inside its header");
}

// A named way of building a movie and the exact error the reader or the search must give for it.
struct Damage {
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
    std::string error;
};

// The shared movie's tags with the one at `index` replaced, for Build to turn into a movie.
std::vector<Tag> WithTag(std::size_t index, Tag tag) {
    std::vector<Tag> tags = Movie().Tags;
    tags[index] = std::move(tag);
    return tags;
}

// With the default header the rebuilt movies keep their tags at the same offsets as the shared
// movie, as the expected messages built from defineAt assume.
std::vector<std::uint8_t> Build(const std::vector<Tag>& tags) {
    return testmovie::BuildMovie(testmovie::Header{}, tags);
}

// The shared movie with `bytes` written over it from offset `at`; the caller keeps within its
// size.
std::vector<std::uint8_t> Patched(std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> movie = Movie().Bytes;
    std::copy(bytes.begin(), bytes.end(), movie.begin() + static_cast<std::ptrdiff_t>(at));
    return movie;
}

// A long-header, 16-bit stereo DefineSound of sound 1; MP3 (format 2) gets the shared movie's real
// MP3 data, any other format 400 filler bytes.
Tag Define(std::uint8_t format, std::uint32_t samples, std::int16_t seek = 1105,
           std::uint8_t rateCode = 2) {
    return {14,
            testmovie::DefineSoundBody(1, format, rateCode, true, true, samples, seek,
                                       format == 2 ? Movie().Sound.Bytes
                                                   : std::vector<std::uint8_t>(400, 0x11)),
            true};
}

TEST(SwfReader, RefusesDamagedMovies) {
    // Offsets of the shared movie's DefineSound and StartSound, which the expected messages name.
    const std::size_t defineAt = Read(Movie().Bytes).Tags[2].Offset;
    const std::size_t startAt = Read(Movie().Bytes).Tags[3].Offset;
    const std::string define = "DefineSound at byte " + std::to_string(defineAt);
    const std::string start = "StartSound at byte " + std::to_string(startAt);
    const std::vector<Damage> cases = {
        {"empty", [] { return std::vector<std::uint8_t>{}; },
         "not a Flash movie (no FWS signature)"},
        {"wrong signature",
         [] {
             return Patched(0, {'G', 'I', 'F'});
         },
         "not a Flash movie (no FWS signature)"},
        {"zlib-compressed", [] { return Patched(0, {'C'}); },
         "the movie is compressed (zlib); only uncompressed movies can be read"},
        {"LZMA-compressed", [] { return Patched(0, {'Z'}); },
         "the movie is compressed (LZMA); only uncompressed movies can be read"},
        {"file length too large",
         [] {
             // 0x7FFFFFFF, little-endian, in the file length field.
             return Patched(4, {0xFF, 0xFF, 0xFF, 0x7F});
         },
         "the header gives a file length of 2147483647 bytes, but the movie has " +
             std::to_string(Movie().Bytes.size())},
        {"file length too small",
         [] {
             return Patched(4, {20, 0, 0, 0});
         },
         "the header gives a file length of 20 bytes, but the movie has " +
             std::to_string(Movie().Bytes.size())},
        {"rectangle longer than the movie",
         [] {
             // A 10-byte movie whose rectangle asks, through the top five bits of 0xF8, for 31-bit
             // fields, far more than the remaining bytes hold.
             std::vector<std::uint8_t> b = {'F', 'W', 'S', 6, 10, 0, 0, 0, 0xF8, 0};
             return b;
         },
         "the movie ends inside its header"},
        {"tag length past the end",
         [defineAt] {
             // Overwrites the 32-bit length that follows the long header's 2-byte word with
             // 0x00100000, that is 1048576.
             return Patched(defineAt + 2, {0x00, 0x00, 0x10, 0x00});
         },
         define + " claims 1048576 bytes, but only " +
             std::to_string(Movie().Bytes.size() - defineAt - 6) + " follow"},
        {"negative tag length",
         [defineAt] {
             // With the top bit set the length reads as negative and is refused as such.
             return Patched(defineAt + 2, {0, 0, 0, 0x80});
         },
         define + " has a negative length"},
        {"no End tag",
         [] {
             // Without the last tag, the End tag, the movie ends 2 bytes earlier, where that tag's
             // short header stood.
             return Build({Movie().Tags.begin(), Movie().Tags.end() - 1});
         },
         "the movie ends at byte " + std::to_string(Movie().Bytes.size() - 2) +
             " without an End tag"},
        {"DefineSound too short for its fields",
         [] {
             // The body holds the sound id, the flags byte and only two of the sample count's four
             // bytes.
             return Build(WithTag(2, {14, {1, 0, 0x2F, 0, 0}, false}));
         },
         "DefineSound at byte " + std::to_string(defineAt) +
             " is 5 bytes long, too short for its sound id, format and sample count"},
        {"MP3 DefineSound without its seek",
         [] {
             // Eight bytes reach through the sample count and the flags say MP3, so the two-byte
             // seek that must follow is missing.
             return Build(WithTag(2, {14, {1, 0, 0x2F, 1, 0, 0, 0, 9}, false}));
         },
         "DefineSound at byte " + std::to_string(defineAt) +
             " holds an MP3 sound but ends before its seek samples"},
        {"StartSound too short",
         [] {
             // Only the sound id, with no SoundInfo flags byte.
             return Build(WithTag(3, {15, {1, 0}, false}));
         },
         start + " is 2 bytes long, too short for its sound id and sound info"},
        {"StartSound without its loop count",
         [] {
             // The flags announce a loop count, but only one of its two bytes follows; the next
             // cases cut the in point, out point and envelope the same way.
             return Build(WithTag(3, {15, {1, 0, 0x04, 0x3F}, false}));
         },
         start + " ends before its loop count"},
        {"StartSound without its in point",
         [] {
             return Build(WithTag(3, {15, {1, 0, 0x01, 0, 0}, false}));
         },
         start + " ends before its in point"},
        {"StartSound without its out point",
         [] {
             return Build(WithTag(3, {15, {1, 0, 0x02, 0}, false}));
         },
         start + " ends before its out point"},
        {"StartSound with fewer envelope points than it counts",
         [] {
             // The envelope count says 2, but only eight bytes, one point's worth, follow.
             return Build(WithTag(3, {15, {1, 0, 0x08, 2, 0, 0, 0, 0, 0, 0, 0, 0}, false}));
         },
         start + " ends before its envelope points"},
        {"StartSound of a sound never defined",
         [] {
             // Starts sound 2 while the only DefineSound before it defines sound 1.
             return Build(WithTag(3, {15, testmovie::StartSoundBody(2, {}), false}));
         },
         start + " starts sound 2, which no DefineSound before it defines"},
        {"sound defined twice",
         [] {
             std::vector<Tag> tags = Movie().Tags;
             // A second DefineSound of sound 1 goes in front of the original, so the error points
             // at the original, now past the inserted tag.
             tags.insert(tags.begin() + 2, Define(2, kFrames));
             return Build(tags);
         },
         "DefineSound at byte " + std::to_string(defineAt + 6 + Movie().Tags[2].Body.size()) +
             " defines sound 1 a second time"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        swf::Movie m;
        std::string error;
        // Each damaged movie is refused with exactly its own message.
        EXPECT_FALSE(swf::ReadMovie(c.make(), m, error));
        EXPECT_EQ(error, c.error);
    }
}

// Movies that read well but hold nothing the player can play.
TEST(SwfReader, FindsNoEventSoundInMoviesWithoutAPlayableOne) {
    const std::vector<Damage> cases = {
        {"no sound",
         [] {
             // Keeps tags 0, 4 and 5 of the shared movie, leaving out its DefineSound and
             // StartSound.
             return Build({Movie().Tags[0], Movie().Tags[4], Movie().Tags[5]});
         },
         "the movie holds no sound"},
        {"a sound never started",
         [] {
             // The StartSound becomes an empty tag of code 1, so the sound is defined but never
             // started.
             return Build(WithTag(3, {1, {}, false}));
         },
         "the movie never starts its sound"},
        {"only a start that stops the sound",
         [] {
             // A StartSound whose only flag is the stop flag does not count as starting the sound.
             return Build(WithTag(3, {15, testmovie::StartSoundBody(1, Stopping())}));
         },
         "the movie never starts its sound"},
        {"ADPCM sound", [] { return Build(WithTag(2, Define(1, kFrames))); },
         "sound 1 is ADPCM, not MP3"},
        {"uncompressed sound", [] { return Build(WithTag(2, Define(3, kFrames))); },
         "sound 1 is uncompressed little-endian, not MP3"},
        {"Speex sound", [] { return Build(WithTag(2, Define(11, kFrames))); },
         "sound 1 is Speex, not MP3"},
        {"MP3 at 5512 Hz", [] { return Build(WithTag(2, Define(2, kFrames, 1105, 0))); },
         "sound 1 claims MP3 at 5512 Hz, a rate MP3 does not have"},
        {"no samples", [] { return Build(WithTag(2, Define(2, 0))); },
         "sound 1 has a sample count of 0"},
        {"negative seek", [] { return Build(WithTag(2, Define(2, kFrames, -5))); },
         "sound 1 has a negative seek of -5 samples"},
        {"no MP3 data",
         [] {
             // An MP3 DefineSound with every field but no data bytes after the seek.
             return Build(WithTag(
                 2, {14, testmovie::DefineSoundBody(1, 2, 2, true, true, kFrames, 0, {}), true}));
         },
         "sound 1 holds no MP3 data"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // Each movie must read well; only FindEventSound may refuse it.
        swf::Movie m = Read(c.make());
        swf::EventSound event;
        // A sentinel that a failed search must leave in place.
        event.Sound.SoundId = 77;
        std::string error;
        EXPECT_FALSE(swf::FindEventSound(m, event, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(event.Sound.SoundId, 77); // left untouched
    }
}

TEST(SwfReader, PlaysOnceWithoutALoopCountOrWithZero) {
    // A loop count left out and one set to 0 must both give exactly one play.
    for (std::optional<std::uint16_t> loops :
         {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{0}}) {
        testmovie::SoundInfo info;
        info.LoopCount = loops;
        const swf::Movie m = Read(Build(WithTag(3, {15, testmovie::StartSoundBody(1, info)})));
        swf::EventSound event;
        std::string error;
        ASSERT_TRUE(swf::FindEventSound(m, event, error)) << error;
        EXPECT_EQ(event.Plays(), 1u);
    }
}

// The movie the program carries, once the assets hold it.
TEST(SwfReader, ReadsTheSceneMovie) {
    const auto bytes = resources::Find("ShockwaveFlash1");
    if (!bytes) GTEST_SKIP() << "the program carries no ShockwaveFlash1 movie yet";
    swf::Movie m;
    std::string error;
    ASSERT_TRUE(swf::ReadMovie(*bytes, m, error)) << error;
    EXPECT_EQ(m.Version, 6);
    // Only the rectangle's extent is fixed, not where it lies.
    EXPECT_EQ(m.FrameSize.XMax - m.FrameSize.XMin, 200);
    EXPECT_EQ(m.FrameSize.YMax - m.FrameSize.YMin, 200);
    EXPECT_EQ(m.FrameRate, 0x0C00);
    EXPECT_EQ(m.FrameCount, 1);
    std::vector<std::uint16_t> codes;
    for (const swf::TagHeader& t : m.Tags)
        codes.push_back(t.Code);
    // The tag codes in file order; the DefineSound (14) comes before the StartSound (15), as the
    // reader requires of a sound that is started.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{9, 18, 14, 15, 1, 0}));
    swf::EventSound event;
    ASSERT_TRUE(swf::FindEventSound(m, event, error)) << error;
    EXPECT_EQ(event.Sound.SoundId, 1);
    EXPECT_EQ(event.Sound.Format, swf::kSoundMp3);
    EXPECT_EQ(event.Sound.Rate(), 22050);
    EXPECT_TRUE(event.Sound.Is16Bit);
    EXPECT_TRUE(event.Sound.Stereo);
    EXPECT_EQ(event.Sound.SampleCount, 376569u);
    // Only that a seek is there; its size is not fixed by this test.
    EXPECT_GT(event.Sound.SeekSamples, 0);
    EXPECT_EQ(event.Start.LoopCount, 16959);
    EXPECT_FALSE(event.Start.InPoint || event.Start.OutPoint || event.Start.SyncNoMultiple);
    EXPECT_TRUE(event.Start.Envelope.empty());
}

} // namespace
