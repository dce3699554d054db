#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmDistinteBasiUtilita;
}
class PannelloDistinte;
class QLabel;
class QLineEdit;

// "Utilità" over many bills, in one of two modes set by the command: "Implosione" prints the
// bills that use a component, "Sostituzione" replaces a component in a selection of bills.
class frmDistinteBasiUtilita final : public FinestraStampa
{
    Q_OBJECT
    Q_PROPERTY(QString ModoLavoro READ TipoElaborazione WRITE setTipoElaborazione)

public:
    explicit frmDistinteBasiUtilita(QWidget *parent = nullptr);
    ~frmDistinteBasiUtilita() override;

    QString TipoElaborazione() const { return m_tipo; }
    // Shows the frame of the mode; any other value shows both and makes Elabora do nothing.
    void setTipoElaborazione(const QString &tipo);

    // Checks the selections and runs the job of the mode.
    void Elabora();
    bool Stampa() override;

private:
    bool validaComponente(QLineEdit *campo, QLineEdit *descrizione, const QString &titolo, bool maiuscolo);

    std::unique_ptr<Ui::frmDistinteBasiUtilita> ui;
    PannelloDistinte *m_pannello = nullptr;
    QLabel *m_stato = nullptr;
    QString m_tipo;
};
