#pragma once

#include "core/ui/ControlliForm.h"
#include "shell/EditParametriAzienda.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class GestoreCampi;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace Ui {
class frmParAzienda;
}

// "Parametri azienda": the company-wide parameters of the active company, one row of
// [Tabella Azienda] and four named settings, on the pages of a tab strip. Saving reloads the
// session's company settings, so every window opened after it works with the new values.
class frmParAzienda : public QWidget, public FinestraDati
{
    Q_OBJECT

public:
    explicit frmParAzienda(QWidget *parent = nullptr);
    ~frmParAzienda() override;

    void Imposta_combo();
    void CalcolaInizioAnnoFiscale();
    bool Verifica_campi_obbligatori() override;
    // Checks, writes and reloads the company settings; false when nothing was written.
    bool Salva();

    bool ValidateControls() override;
    bool Salva_Record() override { return Salva(); }
    QString didascalia() const override;

    bool DatiModificati() const { return m_variato; }
    QAction *strumento(const QString &nome) const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // A code field of another archive: its description box, its lookup, its F3 command and
    // its check (true: the code may stay).
    struct Codice
    {
        QLineEdit *descrizione = nullptr;
        std::function<QString(const QString &)> ricerca;
        std::function<void()> f3;
        std::function<bool(bool caricando)> verifica;
    };

    void LeggiParametri();
    // Salvato, Rinunciato (the user kept the other writer's row) or Errore.
    EditParametriAzienda::Esito ScriviParametri();
    void segnaVariato();
    void codice(QLineEdit *campo, QLabel *etichetta, Codice c);
    void cercaCodice(QLineEdit *campo);
    bool verificaCodice(QLineEdit *campo, bool caricando);
    // The common check of a code of one column: zero-padded to `cifre`, sought, described.
    bool verificaTabella(QLineEdit *campo,
                         int cifre,
                         const std::function<EditParametriAzienda::Codice(const QString &)> &cerca,
                         const QString &nonTrovato,
                         const QString &suffissoTitolo,
                         const QString &erroreAccesso,
                         bool caricando);
    bool verificaConto(QLineEdit *campo, QLineEdit *descrizione, bool caricando);
    void scegliColore(QLabel *box);
    void abilitaNote(QCheckBox *chk, const QList<QWidget *> &controlli);
    void abilitaNoteFatture();
    void abilitaNoteDDT();
    void abilitaEmail(int indice);
    void abilitaNoteValidita();
    void abilitaProvvigioniSub();
    void didascaliaBarcode();
    bool tastoFinestra(QKeyEvent *e);
    QVariantMap valoriCampi() const;

    std::unique_ptr<Ui::frmParAzienda> ui;
    std::unique_ptr<EditParametriAzienda> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    QScrollArea *m_sfondo;
    QWidget *m_contenuto;
    QHash<QLineEdit *, Codice> m_codici;
    QHash<QLabel *, QLineEdit *> m_etichette;
    QList<QWidget *> m_multiriga;
    QList<QLabel *> m_colori;
    qint32 m_archivioSalvato = 0; // the session's archive as last loaded or saved
    bool m_variato = false;
    bool m_caricamento = false;
    bool m_aperta = false;
};
