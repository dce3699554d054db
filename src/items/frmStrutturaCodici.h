/*
 * Declares the code structures window, built on frmAnagraficaBase: the overrides supply key
 * format, status texts and checks, and the private accessors reach the numbered widgets of each
 * element.
 */
#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/StrutturaCodici.h"

#include <memory>

namespace Ui {
class frmStrutturaCodici;
}
class QComboBox;

// The code structures window: the structure's code and description, then its elements.
class frmStrutturaCodici final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmStrutturaCodici(QWidget *parent = nullptr);
    ~frmStrutturaCodici() override;

    void Azzera_Campi() override;
    // Calls ImpostaPrimoElemento first, because the second element starts where the code ends.
    void AggiornaElementi();
    void ImpostaPrimoElemento();

protected:
    // Only outer spaces are removed; letter case is kept as typed.
    QString formattaChiave(const QString &testo) const override { return testo.trimmed(); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    QLineEdit *posizione(int i) const;
    QLineEdit *lunghezza(int i) const;
    QComboBox *valori(int i) const;
    QLineEdit *descrizione(int i) const;
    QLineEdit *allineamento(int i) const;
    QLineEdit *riempimento(int i) const;
    bool rifiuta(const QString &testo);

    std::unique_ptr<Ui::frmStrutturaCodici> ui;
};
