#include "pictures/Reduction.h"

int BuildCalibrationMasters(const CalibrationFrameFiles&, CalibrationMasters&, std::string& error,
                            const ReductionProgress&, StackRejection) {
    error = "Calibration frames are not available yet.";
    return 1;
}

int ReduceLightFrame(const std::string&, int, const CalibrationMasters&, const SampleBand&,
                     SampleFrame&, std::string& error) {
    error = "Calibration frames are not available yet.";
    return 1;
}

int SaveMasterFits(const SampleFrame&, const std::string&, std::string& error, int, double) {
    error = "Calibration frames are not available yet.";
    return 1;
}

int SaveCalibrationMasters(const CalibrationMasters&, const std::string&, std::string& error) {
    error = "Calibration frames are not available yet.";
    return 1;
}

int StackReducedSerVideo(const std::string&, const CalibrationMasters&, const SampleBand&,
                         StackRejection, SampleFrame&, std::vector<FrameShift>&, int&,
                         std::string& error, const ReductionProgress&) {
    error = "Calibration frames are not available yet.";
    return 1;
}
