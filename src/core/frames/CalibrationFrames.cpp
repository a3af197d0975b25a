#include "core/frames/CalibrationFrames.h"

float CombinePixel(float* /*values*/, int /*count*/, StackRejection /*rule*/) {
    return 0.f;
}

bool BlockCombiner::Start(int, int, int, StackRejection, std::size_t) {
    return false;
}
int BlockCombiner::RowCount() const {
    return 0;
}
float* BlockCombiner::Fill(int) {
    return nullptr;
}
void BlockCombiner::Combine() {}
SampleFrame BlockCombiner::Take() {
    return std::move(result_);
}

std::string DescribeFrameFormat(const FrameFormat&) {
    return {};
}

std::string FrameMismatchMessage(const std::string&, const std::string&, const FrameFormat&,
                                 const std::string&, const FrameFormat&) {
    return {};
}

double DarkScale(double, double, bool) {
    return 1.0;
}

void ApplyCalibration(SampleFrame&, const CalibrationSet&, SampleBand) {}

int CleanCosmicPixels(SampleFrame&, const CosmicCleaning&) {
    return 0;
}
