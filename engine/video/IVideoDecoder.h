#pragma once
// What a video player decodes through. A decoder plays one clip once: Open, then the
// player polls it every frame and takes the decoded frames in timestamp order. All
// calls are made on one thread (the main thread); a decoder may work on a thread of
// its own behind them. The destructor stops any such work and waits for it.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Texture2D;

// Bounds on the clips a decoder accepts; anything beyond them fails to open or, when
// it only shows while decoding (duration without a header value), fails then.
struct VideoLimits {
  int maxWidth = 4096;                            // pixels
  int maxHeight = 4096;                           // pixels
  double maxDuration = 300;                       // seconds
  uintmax_t maxFileBytes = uintmax_t(512) << 20;  // bytes on disk
};

// What the clip's header says once it is opened.
struct VideoInfo {
  int width = 0;   // pixels
  int height = 0;  // pixels
  // Seconds from the first frame to the end of the last one; 0 when the header does
  // not say (the player then learns it from the frames).
  double duration = 0;
  double frameRate = 0;    // frames per second; 0 when unknown
  int64_t frameCount = 0;  // from the header or duration x frame rate; 0 when unknown
};

enum class VideoDecoderState {
  Idle,     // Open not called yet
  Opening,  // reading the header
  Ready,    // info() is valid and frames follow
  Failed,   // error() says why; no more frames (also after Ready, for a damaged stream)
};

class IVideoDecoder {
 public:
  virtual ~IVideoDecoder() = default;

  // Starts opening `file`; returns at once (Poll tells the outcome). Call once.
  virtual void Open(const std::filesystem::path& file, const VideoLimits& limits) = 0;
  virtual VideoDecoderState Poll() = 0;
  virtual VideoInfo info() const = 0;
  virtual std::string error() const = 0;

  // Timestamp in seconds (the first frame is at 0) of the oldest decoded frame not
  // taken yet. False when none is ready right now.
  virtual bool PeekFrame(double& timeSeconds) = 0;
  // Removes the oldest ready frame (no-op when none is). A decoder that produces
  // pixels puts them into `target` (null: the frame is dropped), whose image must
  // already be info().width x info().height, and bumps its version.
  virtual void TakeFrame(Texture2D* target) = 0;
  // True when no frame is ready and none will follow: the whole clip was taken.
  virtual bool ended() = 0;
  // False for decoders that only keep time and leave the pixels alone.
  virtual bool producesPixels() const = 0;
};

}  // namespace engine
