/*
 * Links the reduction section's checkboxes and frames button to the image panel and the settings.
 * The constructor sets each control and the image panel from the stored values, then binds every
 * control to a Set method or to ChooseFrames. Turning reduction on runs SetReduce, then
 * ChooseFrames when no frames are listed, then Reduce, then Masters. Masters reuses the cached
 * masters while m_mastersOf equals the settings' lists and rebuilds them otherwise. Any failure
 * along that path unticks the reduce box.
 */
#include "app/ReductionCommands.h"

#include "app/CommandHosts.h"
#include "core/settings/AppSettings.h"
#include "dialogs/CalibrationFramesDialog.h"
#include "pictures/Reduction.h"
#include "views/CancellableWork.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/button.h>
#include <wx/checkbox.h>

namespace {

// Calibration frames are FITS images or SER videos.
const char* const kFramesWildcard =
    "FITS images and SER videos (*.fit;*.fits;*.fts;*.ser)|*.fit;*.fits;*.fts;*.ser;*.FIT;*.FITS;"
    "*.FTS;*.SER|All files (*)|*";

// Copies the bias, dark and flat lists into the CalibrationFrameFiles form that
// BuildCalibrationMasters reads.
CalibrationFrameFiles FilesOf(const CalibrationFrameLists& lists) {
    CalibrationFrameFiles files;
    files.bias = lists.bias;
    files.dark = lists.dark;
    files.flat = lists.flat;
    return files;
}

} // namespace

// The counts are the list sizes, so an empty kind still appears: 2 bias, 0 dark and 1 flat give
// "Reducing with 2 bias, 0 dark and 1 flat frames."
std::string ReducingText(const CalibrationFrameLists& lists) {
    return "Reducing with " + std::to_string(lists.bias.size()) + " bias, " +
           std::to_string(lists.dark.size()) + " dark and " + std::to_string(lists.flat.size()) +
           " flat frames.";
}

ReductionCommands::ReductionCommands(ScienceHost* host, ImageViewer* image, AppSettings* settings,
                                     const ReductionControls& controls)
    : m_host(host), m_image(image), m_settings(settings), m_controls(controls) {
    // Reduction starts off every time: last night's frames are not to be taken off tonight's
    // pictures unasked. The extraction switches start as they were left.
    m_controls.reduce->SetValue(false);
    // The cosmic-ray box and the image panel get the same stored value, so the tick shown matches
    // what the panel does from the first picture.
    m_controls.cleanCosmics->SetValue(m_settings->cleanCosmicPixels);
    m_image->SetCleanCosmics(m_settings->cleanCosmicPixels);
    m_controls.optimal->SetValue(m_settings->optimalExtraction);
    m_controls.twoSidedSky->SetValue(m_settings->twoSidedSky);
    // Both extraction switches go to the panel in one call, the same way SetOptimal and
    // SetTwoSidedSky pass them later.
    m_image->SetExtraction(m_settings->optimalExtraction, m_settings->twoSidedSky);
    // Each handler reads the box's new state and routes it through its Set method, which also
    // stores it in the settings.
    m_controls.optimal->Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetOptimal(m_controls.optimal->GetValue()); });
    m_controls.twoSidedSky->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        SetTwoSidedSky(m_controls.twoSidedSky->GetValue());
    });
    m_controls.reduce->Bind(wxEVT_CHECKBOX,
                            [this](wxCommandEvent&) { SetReduce(m_controls.reduce->GetValue()); });
    m_controls.frames->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFrames(); });
    m_controls.cleanCosmics->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        SetCleanCosmics(m_controls.cleanCosmics->GetValue());
    });
}

ReductionCommands::~ReductionCommands() = default;

void ReductionCommands::ChooseFrames() {
    CalibrationFramesDialog dialog(m_host->DialogParent(), m_settings->calibrationFrames,
                                   kFramesWildcard);
    // Cancel leaves the lists and any reduction in use untouched.
    if (dialog.ShowModal() != wxID_OK)
        return;
    // This is compared before the assignment below, because afterwards the two are equal; OK
    // without edits therefore never rebuilds or re-reduces.
    const bool changed = dialog.GetLists() != m_settings->calibrationFrames;
    m_settings->calibrationFrames = dialog.GetLists();
    // When reduction is off, the new lists are only stored, and their masters are built the next
    // time reduction is switched on.
    if (changed && m_image->IsReducing())
        Reduce();
}

void ReductionCommands::SetReduce(bool on) {
    // The box is set here too, so callers other than the box's own handler leave the tick in step.
    m_controls.reduce->SetValue(on);
    if (!on) {
        std::string ignored;
        // Null masters switch reduction off in the image panel; any error text it returns is not
        // used.
        m_image->SetReduction(nullptr, ignored);
        return;
    }
    // With nothing listed, the dialog opens first; if the user cancels or still lists nothing, the
    // box is unticked and nothing is built.
    if (m_settings->calibrationFrames.IsEmpty()) {
        ChooseFrames();
        if (m_settings->calibrationFrames.IsEmpty()) {
            m_controls.reduce->SetValue(false);
            return;
        }
        if (m_image->IsReducing())
            return; // reduced by ChooseFrames already
    }
    Reduce();
}

void ReductionCommands::Reduce() {
    std::shared_ptr<const CalibrationMasters> masters = Masters();
    std::string error;
    // A null result has already been handled inside Masters (warned or cancelled) and SetReduction
    // is skipped, so error stays empty and no second warning appears.
    if (masters == nullptr || m_image->SetReduction(masters, error) != 0) {
        m_controls.reduce->SetValue(false);
        if (!error.empty())
            ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
        return;
    }
    // The box is ticked explicitly because Reduce is also reached from ChooseFrames, not only from
    // the box.
    m_controls.reduce->SetValue(true);
    m_host->ShowOutcome(ReducingText(m_settings->calibrationFrames));
}

std::shared_ptr<const CalibrationMasters> ReductionCommands::Masters() {
    const CalibrationFrameLists& lists = m_settings->calibrationFrames;
    // On a cache hit, the same lists as the last successful build return the same shared masters
    // without reading any file.
    if (m_masters != nullptr && m_mastersOf == lists)
        return m_masters;
    // The old masters are dropped before building, so a failed or cancelled build leaves no
    // masters from older lists to be handed out later.
    m_masters.reset();
    const CalibrationFrameFiles files = FilesOf(lists);
    // The total file count is passed to the progress dialog: 2 bias, 5 dark and 3 flat files give
    // 10.
    const int frames = static_cast<int>(files.bias.size() + files.dark.size() + files.flat.size());
    // The build fills a fresh object, which is kept only once the build reports status 0.
    auto built = std::make_shared<CalibrationMasters>();
    std::string error;
    const int status = RunCancellable(
        m_host->DialogParent(), "Calibration frames", "Combining the calibration frames.", frames,
        [&](const WorkProgress& progress) {
            return BuildCalibrationMasters(files, *built, error, progress);
        });
    if (status == 2)
        return nullptr; // cancelled: nothing to say
    // Any status other than 0 or 2 counts as a failure and shows the text gathered in error.
    if (status != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(error));
        return nullptr;
    }
    m_masters = std::move(built);
    // Records which lists these masters belong to; the next call compares against this copy.
    m_mastersOf = lists;
    return m_masters;
}

void ReductionCommands::SetCleanCosmics(bool on) {
    m_controls.cleanCosmics->SetValue(on);
    m_settings->cleanCosmicPixels = on;
    m_image->SetCleanCosmics(on);
    // The count is reported only when turning on with a picture loaded; turning off just stores
    // and applies the switch.
    if (on && m_image->HasPicture()) {
        const int cleaned = m_image->GetCleanedPixels();
        // For example, 1 gives "Cleaned 1 hot or cosmic-ray pixel." and 3 gives "Cleaned 3 hot or
        // cosmic-ray pixels."
        m_host->ShowOutcome("Cleaned " + std::to_string(cleaned) + " hot or cosmic-ray " +
                            (cleaned == 1 ? "pixel." : "pixels."));
    }
}

void ReductionCommands::SetOptimal(bool on) {
    m_controls.optimal->SetValue(on);
    m_settings->optimalExtraction = on;
    // The stored two-sided value is passed alongside, because the panel takes both extraction
    // switches together.
    m_image->SetExtraction(on, m_settings->twoSidedSky);
}

void ReductionCommands::SetTwoSidedSky(bool on) {
    m_controls.twoSidedSky->SetValue(on);
    m_settings->twoSidedSky = on;
    m_image->SetExtraction(m_settings->optimalExtraction, on);
}

void ReductionCommands::Refused(const std::string& sentence) {
    // Only the box is cleared; m_masters stays cached for the next time reduction is switched on
    // with the same lists.
    m_controls.reduce->SetValue(false);
    ShowWarning(m_host->DialogParent(), wxString::FromUTF8(sentence));
}

std::vector<wxWindow*> ReductionCommands::ProfileControls() const {
    // Four of the five controls are returned; m_controls.frames is not among them.
    return {m_controls.reduce, m_controls.cleanCosmics, m_controls.optimal, m_controls.twoSidedSky};
}
