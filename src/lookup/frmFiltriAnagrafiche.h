#pragma once

#include "lookup/Ricerche.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The counterpart filter window: ten conditions combined by the counterpart lookup. Closing it
// with the close box confirms nothing: its values stay those of the last confirmation.
class frmFiltriAnagrafiche final : public QDialog
{
    Q_OBJECT
public:
    explicit frmFiltriAnagrafiche(QWidget *parent = nullptr);

    void setFiltroIniziale(const QString &testo);
    const FiltriAnagrafiche &valori() const { return m_valori; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void conferma();

    QLineEdit *txtCodice;
    QLineEdit *txtRagioneSociale;
    QLineEdit *txtPI;
    QLineEdit *txtTelefono;
    QLineEdit *txtFax;
    QLineEdit *txtCellulare;
    QLineEdit *txtContatto;
    QLineEdit *txtLibero1;
    QLineEdit *txtLibero2;
    QCheckBox *chkIncludiObsoleti;
    QLabel *lblMessaggi;
    FiltriAnagrafiche m_valori;
};
