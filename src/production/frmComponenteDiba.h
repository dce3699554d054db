#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/ComponenteDiba.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLineEdit;

namespace Ui {
class frmComponenteDiba;
}

// One component row of a bill, from the tree editor: added at the end of the bill of the node
// chosen, or the row of the node changed. After a save the opener rebuilds its tree; when the
// dialog goes, the opener's row buttons work again.
class frmComponenteDiba final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmComponenteDiba(QWidget *parent = nullptr);
    ~frmComponenteDiba() override;

    // The tree editor that opened the dialog (its "RicalcolaStrutturaDiba" and "abilitaComponenti"
    // are called by name); may be unset.
    QPointer<QWidget> FormPadre;
    // The stamp the row is read and written with (the opener's window); 0 takes one of its own.
    qint32 tokenFinestra = 0;

    // The bill the row goes into, with the number a new row would take.
    void setCodiceDiba(const QString &codice);
    // The row to change.
    void setRigoDiba(int numero);
    bool Localizza_Record();
    bool Salva_Record();
    void Init_Combo();
    void Ok();

protected:
    void hideEvent(QHideEvent *e) override;

private:
    bool validaComponente();
    bool validaRicarico();

    std::unique_ptr<Ui::frmComponenteDiba> ui;
    ComponenteDiba m_motore;
    bool m_caricata = false; // the row is stored: a change, not an insert
};
