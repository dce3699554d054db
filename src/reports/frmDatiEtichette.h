#pragma once

#include "controls/ui/FinestraStampa.h"

#include <QPointer>

#include <memory>

namespace Ui {
class frmDatiEtichette;
}
class QAbstractItemModel;

// "Dati per etichette articoli": the item labels of a movement's rows, as many a row as its
// quantity or a fixed number, priced from the row or from a list; then a label grid opens on them.
class frmDatiEtichette final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmDatiEtichette(QWidget *parent = nullptr);
    ~frmDatiEtichette() override;

    void Init_Controlli();
    void SaveControlli();
    void Carica_Parametri_Predefiniti();
    // The movement window's rows (code, descriptions, unit, quantity, value, multiplier in its
    // first seven columns, the lot in the twelfth) and its price list.
    void impostaMovimento(QWidget *finestra, const QAbstractItemModel *righe, const QString &listino);
    QWidget *objFormPadre() const { return m_padre; }

    // Fills the labels, closes and opens the label grid; false when no label was made.
    bool Elabora();
    bool Stampa() override { return Elabora(); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void applicaPrezzo();

    std::unique_ptr<Ui::frmDatiEtichette> ui;
    QPointer<QWidget> m_padre;
    QPointer<const QAbstractItemModel> m_righe;
    QString m_listinoMovimento;
    bool m_salvato = false;
};
