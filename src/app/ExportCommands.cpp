/*
 * Implements the two File exports. FITS export requires a calibration on both the session profile
 * and the graph, and an object name. It then asks for a path, fills a request from the graph's
 * series, the study boxes and the settings, and lets core code build the file's bytes. Graph
 * export asks for a path and a format, then for a picture size, and renders the graph into bytes.
 * Both write the file atomically and end in either a warning carrying the error text or an
 * information box.
 */
#include "app/ExportCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"
#include "core/calibration/SampleProfile.h"
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphPictureFile.h"
#include "core/settings/AppSettings.h"
#include "dialogs/ExportGraphDialog.h"
#include "sources/SpectrumExport.h"
#include "views/GraphExport.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/filedlg.h>

namespace {

constexpr const char* kNotCalibrated = "You must first load and calibrate a raw spectrum!";
constexpr const char* kNoName = "Please enter a name for this object!";

// The file to write, or empty when the user cancels; `filter` receives the chosen filter.
std::string ChooseFile(wxWindow* parent, const std::string& title, const std::string& wildcard,
                       const std::string& name, int& filter) {
    // The dialog confirms an overwrite itself, so callers write without asking again.
    wxFileDialog dialog(parent, wxString::FromUTF8(title), wxEmptyString, wxString::FromUTF8(name),
                        wxString::FromUTF8(wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return std::string();
    // The filter index is set only after OK; on cancel the caller's value stays as it was.
    filter = dialog.GetFilterIndex();
    return dialog.GetPath().utf8_string();
}

// Optics, telescope and camera as one text, the empty ones left out.
std::string Instrument(const StudyFields& study) {
    std::string text;
    // Example: optics empty, scope "C8" and camera "ASI" give "C8, ASI". With all three empty the
    // text is empty.
    for (const std::string* box : {&study.optics, &study.scope, &study.camera}) {
        const std::string& part = *box;
        if (!part.empty())
            text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

} // namespace

void ExportCommands::ExportFits() {
    StarlumeSession* session = &m_host->Session();
    GraphViewer* graph = &m_host->Graph();
    wxWindow* parent = m_host->DialogParent();
    // Refused unless the profile and the graph both report a calibration.
    if (!session->GetProfile().IsCalibrated() || !graph->HasCalibratedSpectrum()) {
        ShowWarning(parent, kNotCalibrated);
        return;
    }
    const StudyFields study = m_host->Study();
    const std::string& object = study.object;
    if (object.empty()) {
        ShowWarning(parent, kNoName);
        return;
    }
    int filter = 0;
    const std::string path =
        ChooseFile(parent, "Export FITS", "FITS spectra (*.fits)|*.fits|All files (*)|*",
                   object + ".fits", filter);
    if (path.empty())
        return;

    FitsExportRequest request;
    const Spectrum* corrected = graph->GetSeries(SLOT_CORRECTED);
    // The corrected series goes out only when it holds data and its box is ticked. Otherwise the
    // calibrated series goes out, whether or not it is shown.
    request.corrected = corrected->HasData() && m_host->IsCorrectedShown();
    request.series = request.corrected ? corrected : graph->GetSeries(SLOT_CALIBRATED);
    // A non-zero profile dispersion is taken to mean a linear calibration.
    request.linearCalibration = session->GetProfile().Dispersion() != 0.0f;
    // A spectrum extracted with its noise (optimal extraction, two-sided sky) carries its
    // uncertainties into an 'ERROR' extension; the primary unit stays as without them.
    request.withErrors = true;
    request.keywords.object = object;
    request.keywords.date = study.date;
    // The settings keep the name escaped; the file carries it as typed.
    request.keywords.observer = UnescapeText(FieldText(session->GetSettings().yourName));
    request.keywords.instrument = Instrument(study);
    request.picturePath = m_host->Image().GetFitsPath();
    std::string bytes;
    std::string error;
    // A build failure skips the write. Either failure leaves the text shown below in `error`.
    if (BuildFitsExport(request, bytes, error) != 0 ||
        WriteFileAtomically(path, bytes, &error) != 0) {
        ShowWarning(parent, wxString::FromUTF8("Unable to export the FITS spectrum!\n" + error));
        return;
    }
    ShowInformation(parent, "Your spectrum was exported successfully");
}

void ExportCommands::ExportGraph() {
    GraphViewer* graph = &m_host->Graph();
    wxWindow* parent = m_host->DialogParent();
    if (!graph->HasRawSpectrum()) {
        ShowWarning(parent, "No spectrum loaded.");
        return;
    }
    const std::string object = m_host->Study().object;
    int filter = 0;
    const std::string chosen =
        ChooseFile(parent, "Export graph", "PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg",
                   (object.empty() ? std::string("graph") : object) + ".png", filter);
    if (chosen.empty())
        return;
    // Filter index 1 is the SVG entry of the wildcard above; any other index gives PNG. The helper
    // settles the path that is written from the chosen name and format.
    const GraphPictureFile file = ChooseGraphPictureFile(
        chosen, filter == 1 ? GraphPictureFormat::Svg : GraphPictureFormat::Png);

    // The size dialog starts from the graph's current client size. Cancelling here writes nothing,
    // even though a path was already chosen.
    ExportGraphDialog sizeDialog(parent, graph->GetClientSize());
    if (sizeDialog.ShowModal() != wxID_OK)
        return;
    std::string bytes;
    std::string error;
    // Rendering resizes the graph's plot rectangle, so the refresh below runs before the status is
    // checked and happens on success and on failure alike.
    const int status =
        RenderGraphPicture(*graph, sizeDialog.GetPictureSize(), file.format, bytes, error);
    graph->Refresh(false); // the plot rectangle followed the picture's size
    if (status != 0 || WriteFileAtomically(file.path, bytes, &error) != 0) {
        ShowWarning(parent, wxString::FromUTF8("Unable to export the graph!\n" + error));
        return;
    }
    ShowInformation(parent, "The graph was exported successfully");
}
