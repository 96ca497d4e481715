// slimetoy-introgen: makes the launch intro clip from code.
//   slimetoy-introgen --out FILE                 render the intro and encode it to FILE
//                                                (.webm; .mp4 works where an encoder fits)
//   slimetoy-introgen --check FILE [--dump DIR]  decode FILE with the engine's decoder and
//                                                check its size, frame count, timing and
//                                                file size; --dump saves a few frames as PNG
//   slimetoy-introgen --preview DIR              save every rendered frame as PNG and a contact
//                                                sheet of every fifth, no encoding

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/resources/Texture2D.h"
#include "engine/util/Paths.h"
#include "engine/util/Png.h"
#include "engine/video/FfmpegContainer.h"
#include "engine/video/FfmpegDecoder.h"
#include "tools/introgen/ClipEncoder.h"
#include "tools/introgen/FloatCanvas.h"
#include "tools/introgen/IntroScene.h"
#include "tools/introgen/IntroTimeline.h"

namespace fs = std::filesystem;
using namespace introgen;

namespace {

// 1.5 MiB, 1572864 bytes. Check reports a larger clip as a problem; Encode does not look at this
// limit.
constexpr uintmax_t kMaxClipBytes = uintmax_t(1536) * 1024;
constexpr double kTimeTolerance = 0.002;  // the container keeps milliseconds

// Exit code 2 marks a wrong command line, apart from 1 for a run that failed.
int Usage() {
  std::fprintf(stderr, "usage: slimetoy-introgen --out FILE | --check FILE [--dump DIR] | --preview DIR\n");
  return 2;
}

// The time comes from the frame index rather than a running sum, so rounding does not build up and
// a frame can be rendered without the ones before it. Encode and Preview both draw through here,
// so the PNGs show the same pixels the encoder is given.
engine::Image RenderFrame(const IntroScene& scene, int index) {
  FloatCanvas canvas(kWidth, kHeight);
  scene.Render(double(index) / kFps, canvas);
  return canvas.ToImage();
}

// Encoding or writing may fail, and both report through the same error text. It is printed here,
// so callers just return 1.
bool SavePng(const engine::Image& image, const fs::path& file) {
  std::string png, error;
  if (!engine::EncodePng(image, png, &error) || !engine::WriteFileAtomic(file, png, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  return true;
}

int Encode(const fs::path& out) {
  std::error_code ec;
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  // Written beside the target and renamed, so a failed run leaves the old clip alone.
  fs::path partial = out;
  // "intro.webm" becomes "intro.partial.webm" in the same folder. The real extension stays last,
  // so the name still tells the format, and the later rename does not cross file systems.
  partial.replace_filename(out.stem().string() + ".partial" + out.extension().string());
  IntroScene scene(kWidth, kHeight);
  std::string error;
  {
    // The inner block destroys the encoder before the rename below, so it no longer exists when
    // the file moves.
    ClipEncoder encoder;
    bool ok = encoder.Open(partial, kWidth, kHeight, kFps, error);
    // The first failure sets ok to false, which ends the loop and skips Finish, so error still
    // holds the message of the step that failed.
    for (int i = 0; ok && i < kFrames; ++i) ok = encoder.AddFrame(RenderFrame(scene, i), error);
    ok = ok && encoder.Finish(error);
    if (!ok) {
      std::fprintf(stderr, "slimetoy-introgen: %s\n", error.c_str());
      fs::remove(partial, ec);
      return 1;
    }
    std::printf("encoded %d frames with %s\n", kFrames, encoder.encoderName().c_str());
  }
  // Reached after Finish succeeded. The rename replaces an existing clip in one step; if it fails,
  // the partial file is removed and the old clip stays.
  fs::rename(partial, out, ec);
  if (ec) {
    std::fprintf(stderr, "slimetoy-introgen: cannot move the clip into place: %s\n", ec.message().c_str());
    fs::remove(partial, ec);
    return 1;
  }
  std::printf("wrote %s (%ju bytes)\n", out.c_str(), fs::file_size(out, ec));
  return 0;
}

int Preview(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  IntroScene scene(kWidth, kHeight);
  // Every frame, and every fifth at half size on one contact sheet.
  const int step = 5, columns = 6;
  // Both divisions round up so that a last, partly filled step or row still gets space: 61 frames
  // would give 13 cells and 3 rows of 6.
  const int cells = (kFrames + step - 1) / step;
  const int rows = (cells + columns - 1) / columns;
  engine::Image sheet;
  sheet.width = columns * kWidth / 2;
  sheet.height = rows * kHeight / 2;
  // Opaque white, which remains visible in cells of the last row that no frame fills.
  sheet.rgba.assign(size_t(sheet.width) * sheet.height * 4, 255);
  for (int i = 0; i < kFrames; ++i) {
    engine::Image frame = RenderFrame(scene, i);
    char name[32];
    std::snprintf(name, sizeof name, "intro-%02d.png", i);
    if (!SavePng(frame, dir / name)) return 1;
    // Frames 0, 5, 10 and so on go on the sheet. Frame 35 is cell 7, which lands in column 1 of
    // row 1.
    if (i % step) continue;
    int cell = i / step;
    int ox = (cell % columns) * kWidth / 2, oy = (cell / columns) * kHeight / 2;
    for (int y = 0; y < kHeight / 2; ++y)
      for (int x = 0; x < kWidth / 2; ++x)
        for (int c = 0; c < 4; ++c) {
          // Each sheet pixel is the mean of a 2x2 block of the frame, taken per channel. The sum
          // is at most 4 * 255 = 1020, so the quotient fits a byte.
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) sum += frame.rgba[(size_t(2 * y + dy) * kWidth + 2 * x + dx) * 4 + c];
          sheet.rgba[(size_t(oy + y) * sheet.width + ox + x) * 4 + c] = uint8_t(sum / 4);
        }
  }
  if (!SavePng(sheet, dir / "sheet.png")) return 1;
  std::printf("wrote previews to %s\n", dir.c_str());
  return 0;
}

// Compares each pixel with the first one and ignores alpha. Check uses it to catch frames that
// decode without error but show nothing, such as plain black. An image of one pixel or none counts
// as one colour.
bool AllOneColour(const engine::Image& image) {
  for (size_t i = 4; i + 3 < image.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (image.rgba[i + c] != image.rgba[c]) return false;
  return true;
}

// Plays the clip through the decoder as fast as frames arrive, then compares what was collected
// with the timeline constants. A file that cannot be read or decoded returns at once; wrong
// properties are gathered in problems, so one run lists them together.
int Check(const fs::path& file, const fs::path& dumpDir) {
  std::error_code ec;
  uintmax_t bytes = fs::file_size(file, ec);
  std::vector<std::string> problems;
  if (ec) {
    std::fprintf(stderr, "cannot read %s: %s\n", file.c_str(), ec.message().c_str());
    return 1;
  }
  if (bytes > kMaxClipBytes) problems.push_back("the file is " + std::to_string(bytes) + " bytes, over the budget");
  if (!dumpDir.empty()) fs::create_directories(dumpDir, ec);

  engine::FfmpegDecoder decoder;
  decoder.Open(file, engine::VideoLimits{});
  engine::Texture2D texture;
  std::vector<double> times;
  int uniformFrames = 0;
  uint64_t startVersion = 0;
  // Generous bounds in case the machine is busy; a healthy run takes well under a second.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ended = false;
  // Decoding is polled, so the loop needs its own way out if the decoder never reports an end or a
  // failure. The steady clock keeps the limit independent of changes to the system time.
  while (std::chrono::steady_clock::now() < deadline) {
    engine::VideoDecoderState state = decoder.Poll();
    if (state == engine::VideoDecoderState::Failed) {
      std::fprintf(stderr, "%s does not decode: %s\n", file.c_str(), decoder.error().c_str());
      return 1;
    }
    if (state == engine::VideoDecoderState::Ready) {
      // Size is known once the decoder is Ready, so the texture is allocated on the first such
      // poll. The version is noted before any frame is taken, as the base for counting updates at
      // the end.
      if (texture.image.width == 0) {
        engine::VideoInfo info = decoder.info();
        texture.image.width = info.width;
        texture.image.height = info.height;
        texture.image.rgba.assign(size_t(info.width) * info.height * 4, 0);
        startVersion = texture.version;
      }
      double t;
      // Waiting frames are taken before ended() is asked, so the last ones are counted too.
      if (decoder.PeekFrame(t)) {
        decoder.TakeFrame(&texture);
        int index = int(times.size());
        times.push_back(t);
        if (AllOneColour(texture.image)) ++uniformFrames;
        // Saves frames 0, 15, 30 and so on, plus the last one of a full-length clip.
        if (!dumpDir.empty() && (index % 15 == 0 || index == kFrames - 1)) {
          char name[32];
          std::snprintf(name, sizeof name, "decoded-%02d.png", index);
          if (!SavePng(texture.image, dumpDir / name)) return 1;
        }
        // Goes straight back for the next frame; the 1 ms sleep is for polls that brought none.
        continue;
      }
      if (decoder.ended()) {
        ended = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The deadline passed first. The counts below would describe half a clip, so they are not
  // compared.
  if (!ended) {
    std::fprintf(stderr, "%s: decoding did not finish\n", file.c_str());
    return 1;
  }
  engine::VideoInfo info = decoder.info();
  if (info.width != kWidth || info.height != kHeight)
    problems.push_back("size " + std::to_string(info.width) + "x" + std::to_string(info.height) + ", expected " +
                       std::to_string(kWidth) + "x" + std::to_string(kHeight));
  if (int(times.size()) != kFrames)
    problems.push_back(std::to_string(times.size()) + " frames, expected " + std::to_string(kFrames));
  if (std::fabs(info.duration - kDuration) > kTimeTolerance)
    problems.push_back("duration " + std::to_string(info.duration) + " s, expected " + std::to_string(kDuration));
  // Frame i belongs at i / kFps seconds. Just the first misplaced frame is reported, since one
  // shift usually moves the ones after it as well.
  for (size_t i = 0; i < times.size(); ++i)
    if (std::fabs(times[i] - double(i) / kFps) > kTimeTolerance) {
      problems.push_back("frame " + std::to_string(i) + " is at " + std::to_string(times[i]) + " s");
      break;
    }
  if (uniformFrames > 0) problems.push_back(std::to_string(uniformFrames) + " frames are a single colour");
  // Each TakeFrame must raise the version by one: from version 3, 40 frames have to end at 43.
  // This catches frames that were handed over without marking the texture as changed.
  if (texture.version - startVersion != times.size()) problems.push_back("the texture was not updated per frame");
  for (const std::string& p : problems) std::printf("problem: %s\n", p.c_str());
  if (!problems.empty()) return 1;
  std::printf("%s: %dx%d, %zu frames, %.3f s, %ju bytes: ok\n", file.c_str(), info.width, info.height, times.size(),
              info.duration, bytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Done before the mode is chosen, so the log routing is in place for whatever FFmpeg work
  // follows.
  engine::FfmpegContainer::RouteLibraryLogs();
  std::vector<std::string> args(argv + 1, argv + argc);
  // Modes match on the exact argument count, so a missing or extra argument falls through to the
  // usage text.
  if (args.size() == 2 && args[0] == "--out") return Encode(args[1]);
  if (args.size() == 2 && args[0] == "--preview") return Preview(args[1]);
  if (args.size() == 2 && args[0] == "--check") return Check(args[1], {});
  if (args.size() == 4 && args[0] == "--check" && args[2] == "--dump") return Check(args[1], args[3]);
  return Usage();
}
