/*
 * Carries out spectrum commands against the host's graph, image panel and session: saving,
 * clipboard capture, smoothing, flattening, instrument-response curves, and opening the manual or
 * online reference. Each command checks what it needs (a raw spectrum, a calibration or a
 * reference) and shows a warning instead of acting when that is missing. Choosing a folder and
 * launching an address go through the m_chooseFolder and m_launch members, which the constructor
 * sets to the folder dialog and the desktop browser. The response-curve dialog is held in
 * m_irDialog, so later wavelength picks can reach it.
 */
#include "app/SpectrumCommands.h"

#include "app/CommandHosts.h"
#include "app/StarlumeApp.h"
#include "core/base/FileNames.h"
#include "core/base/FixedText.h"
#include "core/base/UserFiles.h"
#include "core/spectrum/InstrumentResponse.h"
#include "core/spectrum/SavedSpectra.h"
#include "dialogs/FileListDialog.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"
#include "views/Messages.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

std::string ChooseFolderWithDialog(wxWindow* parent) {
    wxDirDialog dialog(parent, "Choose a folder to store your data", wxEmptyString);
    // An empty path stands for cancel, and Save treats an empty folder as no choice.
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

} // namespace

// The two function members start as the real folder dialog and the desktop launcher.
SpectrumCommands::SpectrumCommands(CommandHost* host)
    : m_host(host), m_chooseFolder(ChooseFolderWithDialog), m_launch(LaunchWithDesktop) {}

bool SpectrumCommands::LaunchWithDesktop(const std::string& address) {
    // The toolkit reports a failed launch in an error box of its own; the commands say it
    // once, in their own words.
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(wxString::FromUTF8(address), 0);
}

void SpectrumCommands::Save() {
    GraphViewer* graph = &m_host->Graph();
    if (!graph->HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), "No spectrum loaded.");
        return;
    }
    const std::string object = m_host->Study().object;
    // A non-empty refusal from CheckObjectName stops the save before the folder dialog opens.
    if (const std::string refusal = CheckObjectName(object); !refusal.empty()) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(refusal));
        return;
    }
    const std::string folder = m_chooseFolder(m_host->DialogParent());
    if (folder.empty())
        return;
    const bool calibrated = m_host->Session().GetProfile().IsCalibrated();
    std::string message;
    // The calibrated series is passed only once the profile is calibrated, with null otherwise;
    // the raw and corrected series are always passed.
    if (SaveSpectra(folder, object, *graph->GetSeries(SLOT_RAW),
                    calibrated ? graph->GetSeries(SLOT_CALIBRATED) : nullptr,
                    graph->GetSeries(SLOT_CORRECTED), message) != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(message));
        return;
    }
    ShowInformation(m_host->DialogParent(), kSavedMessage);
}

wxBitmap SpectrumCommands::CapturePicture() {
    GraphViewer* graph = &m_host->Graph();
    ImageViewer* image = &m_host->Image();
    // The graph is repainted at once before its size is read.
    graph->Refresh(false);
    graph->Update();
    const wxSize g = graph->GetClientSize();
    const wxSize i = image->GetClientSize();
    // A graph with no area yields an invalid bitmap, which ScreenCapture reports as a clipboard
    // failure.
    if (g.x <= 0 || g.y <= 0)
        return wxBitmap();
    // Both views paint themselves into memory: on every platform that gives the same pixels
    // as the screen, also where a window's pixels cannot be read back.
    wxBitmap graphPicture(g.x, g.y);
    {
        wxMemoryDC dc(graphPicture);
        graph->Draw(dc);
    }
    wxBitmap imagePicture;
    if (i.x > 0 && i.y > 0) {
        imagePicture.Create(i.x, i.y);
        wxMemoryDC dc(imagePicture);
        image->Draw(dc);
    }
    // The graph goes on top and the image panel below it, at the graph's width. An 800x400 graph
    // over a 600x300 image gives 800x700, black where the image is narrower; a wider image is cut
    // to the graph's width by the clipping region.
    wxBitmap picture(g.x, g.y + std::max(0, i.y));
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.DrawBitmap(graphPicture, 0, 0);
        if (imagePicture.IsOk()) {
            dc.SetClippingRegion(0, g.y, g.x, i.y);
            dc.DrawBitmap(imagePicture, 0, g.y);
        }
    }
    return picture;
}

void SpectrumCommands::ScreenCapture() {
    const wxBitmap picture = CapturePicture();
    if (!picture.IsOk() || !wxTheClipboard->Open()) {
        ShowWarning(m_host->DialogParent(), "Unable to access the clipboard");
        return;
    }
    // The clipboard takes ownership of the new data object.
    wxTheClipboard->SetData(new wxBitmapDataObject(picture));
    wxTheClipboard->Close();
}

void SpectrumCommands::Smooth() {
    GraphViewer* graph = &m_host->Graph();
    if (!graph->HasRawSpectrum()) {
        ShowWarning(m_host->DialogParent(), "No spectrum loaded!");
        return;
    }
    // The calibrated series is smoothed once the profile is calibrated, and the raw one before
    // that.
    graph->SmoothSeries(m_host->Session().GetProfile().IsCalibrated() ? SLOT_CALIBRATED : SLOT_RAW);
}

void SpectrumCommands::Flatten() {
    GraphViewer* graph = &m_host->Graph();
    if (!graph->HasRawSpectrum() || !m_host->Session().GetProfile().IsCalibrated()) {
        ShowWarning(m_host->DialogParent(), "You must load and calibrate your spectrum first.");
        return;
    }
    // All three slots are flattened first, then one repaint shows them together.
    for (unsigned slot : {SLOT_CALIBRATED, SLOT_REFERENCE, SLOT_CORRECTED})
        graph->FlattenSeries(slot);
    graph->Refresh(false);
}

void SpectrumCommands::LoadIRCurve() {
    if (!m_host->Session().GetProfile().IsCalibrated()) {
        ShowWarning(m_host->DialogParent(), "You must first load and calibrate a raw spectrum!");
        return;
    }
    const UserFiles& files = m_host->Session().GetUserFiles();
    FileListDialog chooser(m_host->DialogParent(), "Choose an IR curve", ListIRCurves(files));
    if (chooser.ShowModal() != wxID_OK)
        return;
    Spectrum curve;
    std::string why;
    // The reader's reason is shown after a fixed first line in the warning.
    if (ReadIRCurve(IRCurveReadPath(files, chooser.GetSelectedName()), curve, &why) != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8("Unable to load IR curve!\n" + why));
        return;
    }
    // The dialog's applyCurve uses this same method, so a chosen file and a created curve take one
    // path.
    ApplyIRCurve(curve);
}

void SpectrumCommands::ApplyIRCurve(const Spectrum& curve) {
    GraphViewer* graph = &m_host->Graph();
    Spectrum corrected;
    std::string why;
    // A curve that cannot correct the spectrum (it lies outside its wavelengths) is refused
    // with its reason; the graph keeps what it showed.
    if (CorrectForInstrument(*graph->GetSeries(SLOT_CALIBRATED), curve, corrected, &why) != 0) {
        ShowWarning(m_host->DialogParent(), wxString::FromUTF8(why));
        return;
    }
    // The curve and the corrected spectrum are set together, and only after the correction
    // succeeded.
    graph->SetIRCurve(curve);
    graph->SetCorrectedSpectrum(corrected);
}

void SpectrumCommands::CreateIRCurve() {
    GraphViewer* graph = &m_host->Graph();
    const Spectrum* calibrated = graph->GetSeries(SLOT_CALIBRATED);
    const Spectrum* reference = graph->GetSeries(SLOT_REFERENCE);
    StarlumeSession* session = &m_host->Session();
    // Both a calibration and a displayed reference are needed before the dialog can be built.
    if (!session->GetProfile().IsCalibrated() || !reference->HasData()) {
        ShowWarning(m_host->DialogParent(),
                    "You must have a calibrated spectrum AND a reference spectrum displayed.");
        return;
    }
    // The factory hands the dialog the series pointers read above, plus services that log through
    // the session and apply a curve through ApplyIRCurve.
    m_irDialog.ShowOrRaise([&] {
        CreateInstrumentResponseDialog::Services services;
        services.curveFolder = session->GetUserFiles().CurveFolder();
        // The session pointer is captured by value, so logging does not rely on this function's
        // locals after it returns.
        services.log = [session](const std::string& line) {
            session->LogMessage("%s", line.c_str());
        };
        services.applyCurve = [this](const Spectrum& curve) { ApplyIRCurve(curve); };
        return new CreateInstrumentResponseDialog(m_host->DialogParent(), calibrated, reference,
                                                  std::move(services));
    });
}

void SpectrumCommands::SetIRStartWavelength(float wavelength) {
    // Nothing happens while m_irDialog holds no dialog.
    if (CreateInstrumentResponseDialog* dialog = m_irDialog.Get())
        dialog->SetStartWavelength(wavelength);
}

void SpectrumCommands::SetIRStopWavelength(float wavelength) {
    if (CreateInstrumentResponseDialog* dialog = m_irDialog.Get())
        dialog->SetStopWavelength(wavelength);
}

void SpectrumCommands::OpenUsersManual() {
    const std::string path = ShippedManualPath(m_host->Session().GetApplicationFolder());
    std::error_code ec;
    // The error-code overload is used, so a missing or unreadable path gives a warning rather than
    // an exception.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ShowWarning(m_host->DialogParent(),
                    wxString::Format("The user's manual \"%s\" cannot be found.",
                                     wxString::FromUTF8(path)));
        return;
    }
    // The manual is opened through a file address built from its absolute path, and a failed
    // launch is taken to mean no PDF viewer is installed.
    if (!m_launch(FileUrl(std::filesystem::absolute(path, ec).string()))) {
        wxMessageBox("You don't appear to have an application installed that can view pdf "
                     "files.\nPlease install a PDF reader (for example Evince or Okular) and "
                     "try again.",
                     "Starlume", wxOK | wxICON_WARNING, nullptr);
    }
}

void SpectrumCommands::OpenOnlineReference() {
    const std::string address(FieldText(m_host->Session().GetSettings().ReferenceURL));
    // Only a web address goes to the browser: the settings file sits in the working folder,
    // and another kind of address could start any program.
    if (IsWebAddress(address) && !m_launch(address)) {
        // Only a failed launch of a web address is reported; an address that is not a web address
        // is ignored without a message.
        ShowWarning(m_host->DialogParent(),
                    wxString::Format("No web browser could be started for the online reference: "
                                     "open %s in your browser.",
                                     wxString::FromUTF8(address)));
    }
}
