#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QVariant>

#include <optional>

class QObject;
class SuperficieStampa;

// The print object of the whole program. A print creates one, asks the destination
// (SelectPrintDestination), draws pages in the current unit (millimetres at creation) and
// delivers the result with EndDoc. Every print object draws on the one shared surface; its
// settings (margins, mail options) live in Velograf.ini in the program folder.
class clsVelograf
{
public:
    clsVelograf();
    // A print object on a surface of the caller's (the designer's preview): the shared surface,
    // the preview window and Velograf.ini are left alone.
    explicit clsVelograf(SuperficieStampa &propria);
    ~clsVelograf();
    clsVelograf(const clsVelograf &) = delete;
    clsVelograf &operator=(const clsVelograf &) = delete;

    // The drawing surface, for callers that measure or wrap text themselves.
    SuperficieStampa &OggettoPrinter;

    long TextAlignment() const { return m_textAlignment; }
    void setTextAlignment(long v);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    QString FileNamePDF() const { return m_fileNamePDF; }
    void setFileNamePDF(const QString &v) { m_fileNamePDF = v; }
    long DrawStyle() const;
    void setDrawStyle(long v);
    int page() const;
    int Pages() const;
    double OffsetX() const { return m_offsetX; }
    void setOffsetX(double v);
    double OffsetY() const { return m_offsetY; }
    void setOffsetY(double v);
    double DrawWidth() const;
    void setDrawWidth(double v);
    long FillStyle() const;
    void setFillStyle(long v);
    long Orientation() const;
    void setOrientation(long v);
    double Width() const;
    double Height() const;
    int Copies() const { return m_copies; }
    void setCopies(int v) { m_copies = v; }
    long ScaleMode() const { return m_scaleMode; }
    void setScaleMode(long v);
    long PrintDestination() const { return m_printDestination; }
    void setPrintDestination(long v) { m_printDestination = v; }
    bool FontItalic() const;
    void setFontItalic(bool v);
    bool FontBold() const;
    void setFontBold(bool v);
    double FontSize() const;
    void setFontSize(double v);
    QString FontName() const;
    void setFontName(const QString &v);
    double CurrentY() const { return m_currentY; }
    void setCurrentY(double v);
    double CurrentX() const { return m_currentX; }
    void setCurrentX(double v);

    // -1 leaves every option enabled; 0, 1 and 2 grey out "Stampante", "Video" or "File".
    long SelectPrintDestination(int DevicesDisabled = -1);
    void DrawLine(double X1,
                  double Y1,
                  double X2,
                  double Y2,
                  std::optional<QRgb> Color = {},
                  std::optional<QString> TipoLinea = {});
    void DrawCircle(double X, double Y, double Radius);
    void DrawText();
    void DrawText(const QString &TextToPrint);
    void NewPage();
    void KillDoc();
    void StartDoc();
    // Ends the document and delivers it; objFormCovering is the calling window or nullptr.
    // False when the delivery failed (the user has been told).
    bool EndDoc(QObject *objFormCovering = nullptr);
    void PaintPicture(
        const QImage &Picture, double X, double Y, std::optional<double> Width = {}, std::optional<double> Height = {});
    void ManageFilePrinted(QObject *hWnd = nullptr);
    void ManageFilePdf(QObject *hWnd = nullptr);
    void ManageFileXML(QObject *hWnd, const QString &pathArchiviSdi);

    QString nomeReport() const { return m_nomeReport; }
    void setNomeReport(const QString &v) { m_nomeReport = v; }
    QString titoloReport() const { return m_titoloReport; }
    void setTitoloReport(const QString &v) { m_titoloReport = v; }
    QString ReportNameSaved() const { return m_reportNameSaved; }
    void setReportNameSaved(const QString &v) { m_reportNameSaved = v; }
    // Set while a report layout is delivered: the screen shows it in the report preview.
    bool esecuzioneReport() const { return m_esecuzioneReport; }
    void setEsecuzioneReport(bool v) { m_esecuzioneReport = v; }
    bool MostraReport() const { return m_mostraReport; }
    void setMostraReport(bool v) { m_mostraReport = v; }
    QString EmailDestinatario() const { return m_emailDestinatario; }
    void setEmailDestinatario(const QString &v) { m_emailDestinatario = v; }
    bool EmailDiretto() const { return m_emailDiretto; }
    void setEmailDiretto(bool v) { m_emailDiretto = v; }
    QString EmailOggetto() const { return m_emailOggetto; }
    void setEmailOggetto(const QString &v) { m_emailOggetto = v; }
    QString EmailMessaggio() const { return m_emailMessaggio; }
    void setEmailMessaggio(const QString &v) { m_emailMessaggio = v; }
    void SetFileNamePDFAuto();
    long TextBoxAlign() const;
    void setTextBoxAlign(long v);
    void DrawTextBox(const QString &TextToPrint, double X, double Y, double Width, double Height, bool Shade);
    QRgb TextColor() const;
    void setTextColor(QRgb v);
    QRgb BrushColor() const;
    void setBrushColor(QRgb v);
    long BrushStyle() const;
    void setBrushStyle(long v);

    // Pages frompage..topage (from 1; 0 leaves the bound open) in the ".ant" format.
    [[nodiscard]] bool SaveDoc(const QString &fileName, int frompage = 0, int topage = 0);
    [[nodiscard]] bool ConvertDocumentoToPDF(const QString &fileName);
    [[nodiscard]] bool ConvertFileToPDF(const QString &vsPrinterFile, const QString &fileName);
    bool inviaTramitePEC() const { return m_inviaTramitePEC; }
    void setInviaTramitePEC(bool v) { m_inviaTramitePEC = v; }
    bool ApriDocumento() const { return m_stampaMultidocumenti ? false : m_apriDocumento; }
    bool StampaMultidocumenti() const { return m_stampaMultidocumenti; }
    void setStampaMultidocumenti(bool v) { m_stampaMultidocumenti = v; }
    bool XMLDestinationVisible() const { return m_xmlDestinationVisible; }
    void setXMLDestinationVisible(bool v) { m_xmlDestinationVisible = v; }
    int numeroErroriFileLog() const { return m_numeroErroriFileLog; }
    void setNumeroErroriFileLog(int v) { m_numeroErroriFileLog = v; }
    int numeroFileLog() const { return m_numeroFileLog; }
    void setNumeroFileLog(int v) { m_numeroFileLog = v; }

    // Mail options (Velograf.ini, the destination window).
    bool Comprimi = false;
    int ClientPosta = 0;
    long Priorita = 0;
    bool ConfermaLettura = false;
    int ClientPostaPEC = 0;
    long PrioritaPEC = 0;
    bool ConfermaLetturaPEC = false;

    // The stored open-document choice (ApriDocumento reads False in a batch).
    bool sceltaApriDocumento() const { return m_apriDocumento; }
    void setSceltaApriDocumento(bool v) { m_apriDocumento = v; }
    // The file attached to the last e-mail.
    QString fileAllegato() const { return m_fileAllegato; }

    static QString percorsoIni();

private:
    double aTwips(double v) const;
    double fattoreScala() const;
    QPointF punto(double x, double y) const;
    void leggiIni();
    void scriviIni() const;
    bool consegnaPdf(bool email);
    void inviaEmail();
    void apriGenerato(const QString &file, const QString &avviso);

    double m_fattoreUnita = 56.7; // twips per unit of the suffix in force
    long m_scaleMode = 6;
    long m_textAlignment = 0;
    long m_textBoxAlign = 0;
    long m_drawStyle = 0;
    long m_fillStyle = 1;
    long m_orientation = 1;
    long m_brushStyle = 1;
    double m_currentX = 0;
    double m_currentY = 0;
    double m_offsetX = 0;
    double m_offsetY = 0;
    int m_copies = 1;
    long m_printDestination = 0;
    QString m_fileName;
    QString m_fileNamePDF;
    QString m_nomeReport;
    QString m_titoloReport;
    QString m_reportNameSaved;
    bool m_mostraReport = false;
    QString m_emailDestinatario;
    bool m_emailDiretto = false;
    QString m_emailOggetto;
    QString m_emailMessaggio;
    bool m_inviaTramitePEC = false;
    bool m_apriDocumento = false;
    bool m_stampaMultidocumenti = false;
    bool m_xmlDestinationVisible = false;
    int m_numeroErroriFileLog = 0;
    int m_numeroFileLog = 0;
    QString m_fileAllegato;
    bool m_superficiePropria = false;
    bool m_esecuzioneReport = false;
};

// The start of every drawn print: a new document in millimetres, the position at the corner
// of the printable area (7 mm across, 5 mm down) and the plain-text font, Courier New 10.
void InizializzaStampante(clsVelograf &stampa);
