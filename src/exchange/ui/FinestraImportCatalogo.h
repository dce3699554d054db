#pragma once

#include "controls/ui/FinestraStampa.h"
#include "exchange/ImportCatalogo.h"

#include <functional>

class DatabaseAzienda;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The window of a catalogue import: the file, the destination list, the trial and overwrite
// boxes, the code options and the data of the items the import creates; Ok runs the import
// (trial or real) and leaves the window open for the next run. Each member lays out its own
// form, with the fields its format has, and the base takes them by name.
class FinestraImportCatalogo : public FinestraStampa
{
    Q_OBJECT

public:
    ~FinestraImportCatalogo() override;

    bool Stampa() override { return Ok(); }
    bool Ok();
    void Carica_Parametri_Predefiniti();
    FormatoCatalogo formato() const { return m_formato; }

    // How the layout text is shown; unset: the desktop's text viewer.
    static std::function<void(const QString &)> apriTracciato;

protected:
    // disegna lays the member's form out on the window.
    FinestraImportCatalogo(FormatoCatalogo formato, void (*disegna)(QDialog *), QWidget *parent);
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void cmdSfoglia_Click();
    void chkImportProva_Click();
    void mnuTracciato_Click();
    void MsgBar(const QString &testo);
    bool rifiuta(const QString &testo, QWidget *campo);
    QString nomeNettoSconti() const;
    bool conMetel() const;
    void leggiCampi();

    // The fields of the member's form; null where its format has none.
    struct Campi
    {
        QLineEdit *txtNomefile = nullptr;
        QPushButton *cmdSfoglia = nullptr;
        QLineEdit *txtListinoDest = nullptr;
        QLineEdit *txtDesListinoDest = nullptr;
        QLabel *lblListinoDest = nullptr;
        QCheckBox *chkImportProva = nullptr;
        QCheckBox *chkSovrascriviArt = nullptr;
        QCheckBox *chkSovrascrivi = nullptr;
        QLineEdit *txtPrefissoCodArt = nullptr; // the prefix, or REMA's suffix
        QCheckBox *chkEliminaSpazi = nullptr;
        QLineEdit *txtSeparatore = nullptr;
        QLineEdit *txtCodiceFornitore1 = nullptr;
        QLineEdit *txtRagioneSocialeFornitore1 = nullptr;
        QLineEdit *txtCodiceIva = nullptr;
        QLineEdit *txtDescrizioneIva = nullptr;
        QLineEdit *txtUnitaMisura = nullptr;
        QLineEdit *txtScaglioneProvvigioni = nullptr;
        QCheckBox *chkInventario = nullptr;
        QCheckBox *chkSuSchede = nullptr;
        QLineEdit *txtSconto1 = nullptr;
        QLineEdit *txtSconto2 = nullptr;
        QCheckBox *chkPrezziNettoSconti = nullptr;
        QLineEdit *txtContropartita_0 = nullptr;
        QLabel *lblContropartita_0 = nullptr;
        QLineEdit *txtContropartita_1 = nullptr;
        QLabel *lblContropartita_1 = nullptr;
        QLineEdit *txtFamiglia = nullptr;
        QLineEdit *txtCodiceStat = nullptr;
        QProgressBar *barAvanzamento = nullptr;
        QPushButton *cmdAnnulla = nullptr;
        QLabel *stbStato = nullptr;
    } ui;
    DatabaseAzienda &m_db;
    FormatoCatalogo m_formato;
    bool m_inCorso = false;
    bool m_annulla = false;
};
