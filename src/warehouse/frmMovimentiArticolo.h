#pragma once

#include "warehouse/MovimentiArticolo.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmMovimentiArticolo;
}
class GestoreCampi;
class ModelloMovimentiArticolo;
class QButtonGroup;
class QLineEdit;
class QTableView;
class QToolBar;

// "Visualizza movimenti magazzino": the stock ledger's rows of an item or a selection with their
// values and the load and unload totals; only reads. The movement and document windows keep an
// instance of their own, opened by F6 on their item code (Richiama).
class frmMovimentiArticolo final : public QWidget
{
    Q_OBJECT

public:
    explicit frmMovimentiArticolo(QWidget *parent = nullptr);
    ~frmMovimentiArticolo() override;

    Q_INVOKABLE void Load_Default_Form_Richiamata();
    void Init_Griglie();
    Q_INVOKABLE void Elabora();
    void RefreshTotali(const TotaliMovimentiArticolo &t);
    QVariant GetSconto(qint32 numeroMovimento, int numeroRiga, int quale, const QString &tipoDocumento);
    // Opens the movement of the current row in a new movement window (a beep for none).
    void ApriMovimento();

    // F6 of a calling window's item code: `istanza` is the caller's own inquiry, made on first
    // use, renamed after the caller, shown and run for the item (and the counterpart when the
    // inquiry's counterpart option is the caller's kind). A beep without an item code.
    static void Richiama(QPointer<frmMovimentiArticolo> &istanza,
                         QWidget *chiamante,
                         const QString &articolo,
                         const QString &descrizione,
                         const QString &tipoCliFor,
                         const QString &codiceCliFor,
                         const QString &ragioneSociale);
    // Keeps a caller's open inquiry on its current item; nothing when none is open.
    static void Aggiorna(const QPointer<frmMovimentiArticolo> &istanza,
                         const QString &articolo,
                         const QString &descrizione,
                         const QString &tipoCliFor,
                         const QString &codiceCliFor,
                         const QString &ragioneSociale);

    bool FlagBreak = false;
    bool FlagIsUnload = false;

    const QList<RigaMovimentoArticolo> &righe() const;
    QTableView *griglia() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void preparaCampi();
    void cambiaControparte();
    bool validaArticolo();
    bool validaControparte();
    bool validaCausale();
    bool validaDeposito(QLineEdit *codice, QLineEdit *descrizione);
    bool codiceConRicerca(QLineEdit *campo);
    void menuGriglia(const QPoint &pos);
    QString tipoControparte() const;
    bool tasto(QKeyEvent *e);
    void riempi(const QString &articolo,
                const QString &descrizione,
                const QString &tipoCliFor,
                const QString &codiceCliFor,
                const QString &ragioneSociale);

    std::unique_ptr<Ui::frmMovimentiArticolo> ui;
    MovimentiArticolo m_motore;
    GestoreCampi *m_campi;
    ModelloMovimentiArticolo *m_modello;
    QButtonGroup *m_tipoMov;
    QButtonGroup *m_tipoCon;
    QToolBar *m_barra = nullptr;
    QString m_depositoAllEntrata;
    bool m_aperta = false;
};
