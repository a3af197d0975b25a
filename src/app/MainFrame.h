#pragma once
// The program's only top-level window: study fields, calibration inputs and references at
// the left, the graph above the image at the right. It routes every command to a viewer, a
// command object or a dialog; logic of its own lives in the command files and in core.
#include "app/CommandHosts.h"
#include "app/ReductionCommands.h"
#include "dialogs/PreferencesTabbedDialog.h"
#include "dialogs/SingleInstance.h"
#include "views/ViewerHosts.h"

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class StarlumeSession;
class AnalysisCommands;
class ExportCommands;
class FileCommands;
class MeasurementCommands;
class CalibrationCommands;
class GraphViewer;
class ImageViewer;
class ReferenceCommands;
struct ReferenceControls;
class ReductionCommands;
class ScienceCommands;
class SpectrumCommands;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDateEditCtrl;
class wxGenericHyperlinkCtrl;
class wxListBox;
class wxPanel;
class wxScrolledWindow;
class wxTextCtrl;
class wxTreeListCtrl;

// The Study section's boxes, top to bottom.
struct StudyControls {
    wxDateEditCtrl* date = nullptr;
    wxTextCtrl* object = nullptr;
    wxComboBox* spectralType = nullptr;
    // The gear in use, from the gear catalog (read-only choices).
    wxComboBox* optics = nullptr;
    wxComboBox* scope = nullptr;
    wxComboBox* camera = nullptr;
    wxTextCtrl* notes = nullptr;
};

// The Calibration section's boxes and buttons; index 0 is the first calibration point.
struct CalibrationControls {
    wxTextCtrl* pixel[2] = {nullptr, nullptr};
    wxComboBox* wavelength[2] = {nullptr, nullptr};
    wxTextCtrl* dispersion = nullptr;
    wxButton* calibrate = nullptr;
    wxButton* reset = nullptr;
    // The automatic calibration: the button and the line list it identifies against
    // ("Stellar", "Neon", "Argon", "Mercury"). A lamp frame is chosen from the Tools menu.
    wxButton* autoCalibrate = nullptr;
    wxComboBox* lineList = nullptr;
};

class MainFrame : public wxFrame,
                  public ImageViewerHost,
                  public GraphViewerHost,
                  public CalibrationHost,
                  public ScienceHost {
public:
    // Menu and control identifiers (tests send these as events).
    enum CommandId {
        ID_PREFERENCES = wxID_HIGHEST + 1,
        ID_SAVE,
        ID_EXIT,
        ID_SCREEN_CAPTURE,
        ID_SMOOTH,
        ID_FLATTEN,
        ID_IR_CREATE,
        ID_IR_LOAD,
        ID_DOPPLER,
        ID_STELLAR_PROPERTIES,
        ID_ABOUT,
        ID_USERS_MANUAL,
        ID_ONLINE_REFERENCE,
        ID_EXPORT_FITS,
        ID_EXPORT_GRAPH,
        ID_CALIBRATION_FRAMES,
        ID_OPEN,
        ID_RECENT_FIRST, // File > Open recent: kRecentFilesLimit identifiers from here
        ID_RECENT_LAST = ID_RECENT_FIRST + 7,
    };

    explicit MainFrame(StarlumeSession* session);
    ~MainFrame() override;

    // Opens a picture as if it had been dropped on the image panel ("starlume FILE", File >
    // Open...), and lists it first in File > Open recent.
    void OpenFile(const std::string& path);
    // The file named on the command line, as its bytes: opened when the name is UTF-8 text;
    // otherwise (the program cannot name such a file) a message and a log line say why not.
    void OpenCommandLineFile(const std::string& name);

    // The keyboard's Shift state at the moment of a click; replaceable so tests can hold it.
    void SetShiftQuery(std::function<bool()> query) { m_shiftDown = std::move(query); }
    // The same for the Ctrl key (fine rotation steps).
    void SetControlQuery(std::function<bool()> query) { m_controlDown = std::move(query); }

    // Repaints the graph, with or without erasing its background.
    void RefreshGraph(bool erase);

    // The Reset command, also called after a new picture and by the polynomial dialog.
    void ResetCalibration();
    // Polynomial from the polynomial calibration dialog, constant term first.
    void ApplyPolynomialCalibration(const std::vector<double>& coefficients);

    // ImageViewerHost
    void NewPictureLoaded() override;
    void SetDateText(const std::string& isoDate) override;
    void ProfileChanged() override;
    void EnableFrameNavigation(bool enable) override;
    void LogMessage(const std::string& text) override;
    void ReductionRefused(const std::string& sentence) override;

    // GraphViewerHost
    void SetCalibrationPixel(int which, int pixel) override;
    void SetCalibrationCentre(int which, double column) override;
    void SetDopplerRestWavelength(float wavelength) override;
    void SetDopplerShiftedWavelength(float wavelength) override;
    void SetIRStartWavelength(float wavelength) override;
    void SetIRStopWavelength(float wavelength) override;
    void SetMeasureFrom(float wavelength) override;
    void SetMeasureTo(float wavelength) override;
    bool IsDopplerDialogOpen() const override;
    bool IsIRDialogOpen() const override;
    bool IsPolynomialCalibrationOpen() const override;

    // CommandHost
    wxWindow* DialogParent() override { return this; }
    StarlumeSession& Session() override { return *m_session; }
    GraphViewer& Graph() override { return *m_graph; }
    ImageViewer& Image() override { return *m_image; }
    StudyFields Study() const override;
    bool IsCorrectedShown() const override;

    // CalibrationHost
    CalibrationInputs CalibrationBoxValues() const override;
    void ShowDispersionText(const std::string& text) override;
    bool IsShiftDown() const override { return m_shiftDown(); }
    void ShowProfileOnGraph() override;
    void ClearCalibrationFromGraph() override;
    // The seven sample-band controls.
    void EnableBandControls(bool enable) override;
    CalibrationListKind ChosenLineList() const override;

    // ScienceHost (DialogParent above serves both)
    void ShowOutcome(const std::string& text) override;

    // Controls, for the tests.
    wxDateEditCtrl* GetDateBox() const { return m_study.date; }
    wxTextCtrl* GetObjectBox() const { return m_study.object; }
    wxComboBox* GetSpectralTypeBox() const { return m_study.spectralType; }
    wxComboBox* GetOpticsBox() const { return m_study.optics; }
    wxComboBox* GetScopeBox() const { return m_study.scope; }
    wxComboBox* GetCameraBox() const { return m_study.camera; }
    wxTextCtrl* GetNotesBox() const { return m_study.notes; }
    wxTextCtrl* GetPixelBox(int which) const {
        return m_calibrationBoxes.pixel[which == 1 ? 0 : 1];
    }
    wxComboBox* GetWavelengthBox(int which) const {
        return m_calibrationBoxes.wavelength[which == 1 ? 0 : 1];
    }
    wxTextCtrl* GetDispersionBox() const { return m_calibrationBoxes.dispersion; }
    wxButton* GetCalibrateButton() const { return m_calibrationBoxes.calibrate; }
    wxButton* GetResetButton() const { return m_calibrationBoxes.reset; }
    wxButton* GetAutoCalibrateButton() const { return m_calibrationBoxes.autoCalibrate; }
    wxComboBox* GetLineListBox() const { return m_calibrationBoxes.lineList; }
    CalibrationCommands& GetCalibrationCommands() const { return *m_calibration; }
    wxTreeListCtrl* GetElementTree() const;
    wxCheckBox* GetOverlayCheckBox() const;
    wxGenericHyperlinkCtrl* GetBrowseLink() const;
    wxListBox* GetReferenceList() const;
    const std::vector<wxButton*>& GetTypeButtons() const;
    wxCheckBox* GetShowIRCheck() const { return m_showIR; }
    wxCheckBox* GetShowCalibratedCheck() const { return m_showCalibrated; }
    wxCheckBox* GetShowCorrectedCheck() const { return m_showCorrected; }
    wxCheckBox* GetShowSampleLinesCheck() const { return m_showSampleLines; }
    wxCheckBox* GetShowLegendCheck() const { return m_showLegend; }
    wxCheckBox* GetBackgroundCheck() const { return m_backgroundCheck; }
    // CW, CCW, Squeeze, Spread, Up, Down in that order.
    const std::vector<wxButton*>& GetBandButtons() const { return m_bandButtons; }
    wxButton* GetPrevButton() const { return m_prevButton; }
    ScienceCommands* GetScience() const { return m_science.get(); }
    ReductionCommands* GetReduction() const { return m_reduction.get(); }
    wxButton* GetNextButton() const { return m_nextButton; }
    GraphViewer* GetGraph() const { return m_graph; }
    PreferencesTabbedDialog* GetPreferencesDialog() const { return m_preferences.Get(); }
    // The scrolled left column that holds the study, calibration and reference controls.
    wxScrolledWindow* GetLeftColumn() const { return m_leftColumn; }
    ImageViewer* GetImage() const { return m_image; }
    SpectrumCommands& GetSpectrumCommands() const { return *m_spectrum; }
    MeasurementCommands& GetMeasurementCommands() const { return *m_measurement; }

private:
    void BuildMenus();
    void KeepOnDisplay();
    void FitToScreen();
    // The study, calibration and reference sections; returns the references' controls for
    // their command object.
    ReferenceControls BuildLeftColumn(wxSizer* into);
    wxPanel* BuildDisplayPanel();
    wxPanel* BuildImagePanel();
    void FillGearBoxes();
    void FillSpectralTypeBox();
    void FillWavelengthBoxes();
    void BindCommands();

    // Menu routing.
    void OnPreferences(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnScreenCapture(wxCommandEvent& event);
    void OnSmooth(wxCommandEvent& event);
    void OnFlatten(wxCommandEvent& event);
    void OnCreateIR(wxCommandEvent& event);
    void OnLoadIR(wxCommandEvent& event);
    void OnDoppler(wxCommandEvent& event);
    void OnStellarProperties(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnUsersManual(wxCommandEvent& event);
    void OnOnlineReference(wxCommandEvent& event);

    // Study fields.
    void OnDateChanged(wxCommandEvent& event);
    void OnObjectChanged(wxCommandEvent& event);
    void OnSpectralTypeChanged(wxCommandEvent& event);
    void OnOpticsSelected(wxCommandEvent& event);
    void OnScopeSelected(wxCommandEvent& event);
    void OnCameraSelected(wxCommandEvent& event);
    void OnNotesChanged(wxCommandEvent& event);
    void OnDispersionChanged(wxCommandEvent& event);

    // Graph and image switches and band controls.
    void OnShowChecks(wxCommandEvent& event);
    void OnShowSampleLines(wxCommandEvent& event);
    void OnSubtractBackground(wxCommandEvent& event);
    void OnBandButton(wxCommandEvent& event);
    void OnPrev(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);

    StarlumeSession* m_session;
    std::function<bool()> m_shiftDown;
    std::function<bool()> m_controlDown;
    std::unique_ptr<CalibrationCommands> m_calibration;
    std::unique_ptr<ReferenceCommands> m_references;
    std::unique_ptr<SpectrumCommands> m_spectrum;
    std::unique_ptr<AnalysisCommands> m_analysis; // Doppler and stellar calculators
    std::unique_ptr<ScienceCommands> m_science;   // full depth, stretch, straighten, stack
    std::unique_ptr<ReductionCommands> m_reduction; // calibration frames, extraction switches
    std::unique_ptr<ExportCommands> m_export;     // FITS spectrum and graph pictures
    std::unique_ptr<MeasurementCommands> m_measurement;
    std::unique_ptr<FileCommands> m_files; // Open... and Open recent

    // Modeless tool dialogs (each is at most one window; the IR dialog is kept by the spectrum
    // commands, the polynomial calibration and Doppler dialogs by m_calibration and m_analysis).
    SingleInstance<PreferencesTabbedDialog> m_preferences;

    int m_charUnit = 10;
    int m_charHeight = 0;

    StudyControls m_study;
    CalibrationControls m_calibrationBoxes;
    ReductionControls m_reductionBoxes;
    wxCheckBox* m_showIR = nullptr;
    wxCheckBox* m_showCalibrated = nullptr;
    wxCheckBox* m_showCorrected = nullptr;
    wxCheckBox* m_showSampleLines = nullptr;
    wxCheckBox* m_showLegend = nullptr;
    wxCheckBox* m_backgroundCheck = nullptr;
    std::vector<wxButton*> m_bandButtons;
    wxButton* m_prevButton = nullptr;
    wxButton* m_nextButton = nullptr;
    GraphViewer* m_graph = nullptr;
    ImageViewer* m_image = nullptr;
    wxScrolledWindow* m_leftColumn = nullptr;
    bool m_fittedWhenShown = false;
};
