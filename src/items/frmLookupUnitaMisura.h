/*
 * Offers units of measure in a list and lets the caller read the outcome from two public members,
 * which are written only when a selected entry is confirmed.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmLookupUnitaMisura;
}

// The pick list of the coded units of measure.
class frmLookupUnitaMisura final : public QDialog
{
    Q_OBJECT

public:
    explicit frmLookupUnitaMisura(QWidget *parent = nullptr);
    ~frmLookupUnitaMisura() override;

    void AzzeraElenco();
    void AggiungiVoceElenco(const QString &codice, const QString &descrizione);
    void SelezionaUnitaMisuraAttiva(const QString &unita);

    bool premutoOk = false;
    QString unitaMisura;

private:
    void ok();

    std::unique_ptr<Ui::frmLookupUnitaMisura> ui;
};
