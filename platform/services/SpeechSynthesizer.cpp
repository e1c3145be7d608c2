/*
 * Speaks nothing itself: each call becomes one DeviceOutputs record whose fields carry what the
 * page needs.
 */
#include "platform/services/SpeechSynthesizer.h"

#include "platform/services/DeviceOutputs.h"

namespace platform {

void SpeechSynthesizer::speakUtterance(const SpeechUtterance& utterance) {
    DeviceOutputs::record("speech", {{"text", utterance.text},
                                     {"language", utterance.voice ? utterance.voice->language() : ""}});
}

void SpeechSynthesizer::stopSpeakingAtBoundary(SpeechBoundary boundary) {
    DeviceOutputs::record("speechStopped",
                          {{"boundary", boundary == SpeechBoundary::Immediate ? "immediate" : "word"}});
}

}  // namespace platform
