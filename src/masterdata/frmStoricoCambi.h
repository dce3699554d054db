#pragma once

#include "core/ui/ControlliForm.h"
#include "masterdata/StoricoCambi.h"

#include <QDate>
#include <QWidget>

#include <memory>

namespace Ui {
class frmStoricoCambi;
}
class GestoreCampi;
class QAction;
class QTableWidget;
class QToolBar;

// "Cambi": the rate of every currency on a chosen day. The date box picks the day, entering the
// grid shows its rates, and only the rate column takes input.
class frmStoricoCambi final : public QWidget, public FinestraDati
{
    Q_OBJECT

public:
    explicit frmStoricoCambi(QWidget *parent = nullptr);
    ~frmStoricoCambi() override;

    static constexpr int ColonnaCambio = 4;

    void ImpostaGriglia();
    void CaricaValute();
    bool ValidateControls() override;
    bool Verifica_campi_obbligatori() override;
    bool Salva_Record() override;
    QString didascalia() const override { return windowTitle(); }
    void Azzera_Campi();
    void Nuovo();
    void Cancella();
    void Precedente();
    void Successivo();

    bool variato() const { return m_variato; }
    QAction *strumento(const QString &nome) const;
    QTableWidget *griglia() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void creaStrumenti();
    void entrataData();
    bool validaData();
    void entrataGriglia();
    void caricaCambi();
    bool tastoGriglia(QKeyEvent *e);
    // The rates typed belong to the day they were loaded for: before another day is shown,
    // the user is asked whether to save them.
    bool chiediSalvataggioCambi();
    bool cellaValida(int riga);
    void vaiA(const std::optional<QDate> &data);
    QDate dataDigitata() const;
    void stato(const QString &testo);

    std::unique_ptr<Ui::frmStoricoCambi> ui;
    StoricoCambi m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    QDate m_dataCaricata; // the day whose rates the grid shows
    bool m_variato = false;
    bool m_dati = false; // the rates of the typed day are shown ("DATI")
    bool m_aperta = false;
    bool m_inVerifica = false;
};
