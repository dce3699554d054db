#pragma once

#include "core/ui/ControlliForm.h"
#include "masterdata/ProvvigioniAgenti.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmProvvigioni;
}
class GestoreCampi;
class QAction;
class QLineEdit;
class QToolBar;

// "Provvigioni": the agents' commission ledger by hand. The document key (agent, date, number,
// series, invoice or credit note) is typed first; entering the customer field loads the
// commission or starts a new one; its rows are edited one at a time below and kept in the grid.
class frmProvvigioni final : public QWidget, public FinestraDati
{
    Q_OBJECT

public:
    explicit frmProvvigioni(QWidget *parent = nullptr);
    ~frmProvvigioni() override;

    bool ValidateControls() override;
    bool Verifica_campi_obbligatori() override;
    bool Salva_Record() override;
    QString didascalia() const override { return QStringLiteral("Provvigioni"); }

    void Carica_Parametri_Predefiniti();
    void Azzera_Campi();
    void Azzera_Campi_Inserimento();
    void Nuovo();
    void Init_Griglie();
    void Aggiorna_Totali();
    void Cancella();
    void Ripristina();
    void Precedente();
    void Successivo();
    void Cerca();

    bool variato() const { return m_variato; }
    QAction *strumento(const QString &nome) const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    ProvvigioniAgenti::Chiave chiave() const;
    bool validaCodice(QLineEdit *codice, QLineEdit *ragione, bool agente);
    void cerca(QLineEdit *campo, bool agente);
    void entrataCliente();
    void statoChiave();
    void statoDati();
    void carica();
    void vaiA(const std::optional<ProvvigioniAgenti::Chiave> &k, bool indietro);
    QStringList testoRiga() const;
    void scriviRiga(int r, const QStringList &celle);
    void inserisciRiga();
    void variaRiga();
    void cancellaRiga();
    void scegliRiga();
    void sceltaPagamento();
    void errore(const QString &testo);

    std::unique_ptr<Ui::frmProvvigioni> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    ProvvigioniAgenti m_motore;
    bool m_gestione = false;
    bool m_variato = false;
    bool m_caricamento = false;
    bool m_inScelta = false;
    bool m_posizionata = false;
};
