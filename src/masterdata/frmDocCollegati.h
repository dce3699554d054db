#pragma once

#include "masterdata/DocumentiCollegati.h"
#include "masterdata/ScaricamentoAnteprima.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmDocCollegati;
}
class GestoreCampi;
class QAction;
class QToolBar;

// "Documenti collegati": the files and web addresses attached to an item, a customer, a
// supplier or a stock movement, with a preview of pictures; each entry opens with the
// desktop's own program.
class frmDocCollegati final : public QDialog
{
    Q_OBJECT

public:
    explicit frmDocCollegati(QWidget *parent = nullptr);
    ~frmDocCollegati() override;

    // Opened for a record of a master window: the list is kept through Ritorno.
    static void apri(QWidget *chiamante, const QString &archivio, const QString &codice, const QString &descrizione);
    // The same on this window, for callers that know it only by its registered name.
    Q_INVOKABLE void apriPer(const QString &archivio, const QString &codice, const QString &descrizione);

    void impostaArchivio(const QString &archivio);
    void SetFormChild();
    void Azzera_Campi();
    bool Salva_Record();
    void Salva();
    void Ritorno();
    bool Localizza_Record();
    bool variato() const { return m_variato; }
    QAction *strumento(const QString &nome) const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString archivio() const;
    void Init_Griglie();
    void statoChiave();
    void entraDati();
    bool validaCodice();
    void cercaCodice();
    void mostraAnteprima(const QString &percorso);
    void anteprimaFallita();
    void sfoglia(int riga);
    void apriRiga(int riga);

    std::unique_ptr<Ui::frmDocCollegati> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    DocumentiCollegati m_documenti;
    ScaricamentoAnteprima m_scaricamento;
    bool m_variato = false;
    bool m_caricamento = false;
};
