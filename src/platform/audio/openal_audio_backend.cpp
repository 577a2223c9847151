/*
 * Decodes clips into OpenAL buffers and plays them on OpenAL sources. Open sets up the device and
 * context, LoadClip fills a buffer, CreateVoice makes a source, and a voice's Start attaches one
 * to the other. Clips, voices and the backend share ownership of the context, so the device closes
 * when the last of them goes.
 */
#include "platform/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <utility>

#include "platform/audio/audio_library_log.h"
#include "platform/audio/clip_file.h"
#include "platform/core/log.h"

namespace platform {

// The device and its one context. Every call into OpenAL makes this context current first,
// so two devices (as tests open them) never talk to each other's objects.
class OpenAlContext {
public:
    // Takes over both handles; whoever passes them in must not free them afterwards.
    OpenAlContext(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlContext() {
        AudioLibraryLog quiet;
        // A current context must be released before it is destroyed. If another device's context
        // is current, it is left alone.
        if (alcGetCurrentContext() == context_)
            alcMakeContextCurrent(nullptr);
        // The context goes first, because a device that still has contexts cannot be closed.
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    OpenAlContext(const OpenAlContext&) = delete;
    OpenAlContext& operator=(const OpenAlContext&) = delete;

    void MakeCurrent() const {
        if (alcGetCurrentContext() != context_)
            alcMakeContextCurrent(context_);
    }

private:
    ALCdevice* device_;
    ALCcontext* context_;
};

namespace {

class OpenAlClip final : public AudioClip {
public:
    OpenAlClip(std::string path, AudioClipInfo info, std::shared_ptr<OpenAlContext> context,
               ALuint buffer)
        : AudioClip(std::move(path), info), context_(std::move(context)), buffer_(buffer) {}
    // The body runs before context_ is released, so the buffer is deleted while its context still
    // exists, even when this clip holds the last reference.
    ~OpenAlClip() override {
        context_->MakeCurrent();
        alDeleteBuffers(1, &buffer_);
    }
    ALuint Buffer() const { return buffer_; }

private:
    std::shared_ptr<OpenAlContext> context_;
    ALuint buffer_;
};

class OpenAlVoice final : public AudioVoice {
public:
    OpenAlVoice(std::shared_ptr<OpenAlContext> context, ALuint source)
        : context_(std::move(context)), source_(source) {
        // The constructor does not switch contexts itself; it relies on CreateVoice having just
        // made this one current.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ~OpenAlVoice() override {
        context_->MakeCurrent();
        alSourceStop(source_);
        // Detaching the buffer ends the source's use of it, so the clip released after this body
        // can delete it.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }

    void Start(std::shared_ptr<const AudioClip> clip, bool loop) override {
        // The cast gives null for a null pointer as well as for a clip of another backend.
        // Returning here leaves the source untouched, so whatever it was playing goes on.
        auto* alClip = dynamic_cast<const OpenAlClip*>(clip.get());
        if (alClip == nullptr) {
            Log::Error("Audio: clip '" + (clip ? clip->Name() : std::string("null")) +
                       "' was not loaded by this OpenAL device");
            return;
        }
        context_->MakeCurrent();
        // A buffer can only be swapped on a stopped source; stopping also rewinds.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(alClip->Buffer()));
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(source_);
        // Replaced only after the new buffer is attached. This may drop the last reference to the
        // previous clip, whose buffer can be deleted only once the source has let go of it.
        clip_ = std::move(clip);
    }
    void Halt() override {
        context_->MakeCurrent();
        alSourceStop(source_);
    }
    void SetGain(float gain) override {
        context_->MakeCurrent();
        alSourcef(source_, AL_GAIN, gain);
    }
    void SetPitch(float pitch) override {
        context_->MakeCurrent();
        alSourcef(source_, AL_PITCH, pitch);
    }
    bool IsPlaying() const override {
        context_->MakeCurrent();
        // Preset so that a failed query reads as not playing. A clip that does not loop also turns
        // this false by reaching its end, without Halt.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    std::shared_ptr<OpenAlContext> context_;
    ALuint source_;
    // Held while attached: OpenAL refuses to delete a buffer a source still uses.
    std::shared_ptr<const AudioClip> clip_;
};

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open() {
    // Asked for, not left to the library: newer OpenAL Soft releases leave the limiter off
    // for float output, and the system mixer then clips what the headroom did not hold.
    const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool canLimit = false;
    {
        AudioLibraryLog quiet;
        device = alcOpenDevice(nullptr);
        if (device != nullptr) {
            // The limiter attribute is defined by this extension, so a device without it gets a
            // context with default attributes.
            canLimit = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
            context = alcCreateContext(device, canLimit ? limited : nullptr);
        }
    }
    if (device == nullptr) {
        Log::Info("Audio: OpenAL found no output device");
        return nullptr;
    }
    // Making the context current is part of the test, because the listener calls below act on the
    // current context.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        Log::Info("Audio: OpenAL could not create a context on its output device");
        if (context != nullptr)
            alcDestroyContext(context);
        // No OpenAlContext owns the handles yet, so they are freed by hand, the context before the
        // device.
        alcCloseDevice(device);
        return nullptr;
    }
    // Sounds are not placed in space: the channel gain times the output gain is the volume.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, kOutputGain);
    ALCint limiter = ALC_FALSE;
    // Asks what the device really does, since the attribute was only a request. Without the
    // extension the value stays ALC_FALSE.
    if (canLimit)
        alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info(std::string("Audio: OpenAL output on ") + (name != nullptr ? name : "?") +
              (limiter == ALC_TRUE ? ", output limiter on" : ", no output limiter"));
    return std::unique_ptr<OpenAlAudioBackend>(
        new OpenAlAudioBackend(std::make_shared<OpenAlContext>(device, context)));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::shared_ptr<OpenAlContext> context)
    : context_(std::move(context)) {}

OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::shared_ptr<AudioClip> OpenAlAudioBackend::LoadClip(const std::string& path,
                                                        std::string& error) {
    auto pcm = ClipFile::Decode(path, error);
    if (!pcm)
        return nullptr;

    context_->MakeCurrent();
    // OpenAL keeps an error until it is read, so an older one is cleared here to keep it from
    // being blamed on the calls below.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        error = "OpenAL has no buffer left";
        return nullptr;
    }
    ALenum format = pcm->info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, pcm->samples.data(),
                 static_cast<ALsizei>(pcm->samples.size() * sizeof(std::int16_t)),
                 pcm->info.sampleRate);
    if (ALenum failure = alGetError(); failure != AL_NO_ERROR) {
        // No clip owns the buffer yet, so it would leak if it were not deleted here.
        alDeleteBuffers(1, &buffer);
        error = std::string("OpenAL refused the samples: ") + alGetString(failure);
        return nullptr;
    }
    // alBufferData has copied the samples, so the decoded data may go out of scope.
    return std::make_shared<OpenAlClip>(path, pcm->info, context_, buffer);
}

std::unique_ptr<AudioVoice> OpenAlAudioBackend::CreateVoice() {
    context_->MakeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Sources are limited, so callers must be ready for a null voice.
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    return std::make_unique<OpenAlVoice>(context_, source);
}

}  // namespace platform
