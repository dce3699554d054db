#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/Documento.h"

#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class frmDocumentiVenditaRighe;
}
class QAction;
class QToolBar;

// "Evasione parziale": the rows of the commitments chosen, left out of the document until the
// user takes them, one at a time and with the quantity wanted. A row taken goes into the
// document through the document window's own row fields and insert command, and leaves this
// window; rows never taken never reach the document.
class frmDocumentiVenditaRighe final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaRighe(QWidget *parent = nullptr);
    ~frmDocumentiVenditaRighe() override;

    // The rows, the document's currency and how a row goes into the document (false: refused,
    // the row stays here).
    void imposta(const QList<RigaDocumento> &righe,
                 const QString &codiceValuta,
                 std::function<bool(const RigaDocumento &)> inserisci);
    void Init_Griglie();
    // The quantity of the row, its amount recomputed with the row's discounts.
    void AggiornaQuantita(int riga, double quantita);
    // The first row with the typed code into the document.
    void Elabora();
    void Esci() { close(); }

    const QList<RigaDocumento> &righe() const { return m_righe; }
    QAction *strumento(const QString &nome) const;

private:
    void mostraRighe();

    std::unique_ptr<Ui::frmDocumentiVenditaRighe> ui;
    QToolBar *m_barra;
    QList<RigaDocumento> m_righe;
    QString m_valuta;
    std::function<bool(const RigaDocumento &)> m_inserisci;
};
