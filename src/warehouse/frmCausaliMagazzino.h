#pragma once

#include "controls/frmAnagraficaBase.h"
#include "warehouse/CausaliMagazzino.h"

#include <QList>

#include <memory>

class QLineEdit;

namespace Ui {
class frmCausaliMagazzino;
}

// The movement reasons window: keeps [Causali di Magazzino]; opened from the command bar, by
// F3 from a reason field of another window, and by F3 on its own linked-reason field.
class frmCausaliMagazzino final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCausaliMagazzino(QWidget *parent = nullptr);
    ~frmCausaliMagazzino() override;

    void Azzera_Campi() override;
    void Stampa() override;
    void InitControlli();
    // Opens and locks the operator fields by the operators typed, and shows the stock direction.
    void Razionalizza_campi();

    CausaliMagazzino &causali() const;

protected:
    QString formattaChiave(const QString &testo) const override { return CausaliMagazzino::formattaCodice(testo); }
    bool chiaveAccettabile(const QString &chiave) const override { return CausaliMagazzino::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void regolaCollegato();
    void regolaTipoDDT();
    void regolaFunzionamento();
    void bloccaTipoFattura(bool blocca);

    std::unique_ptr<Ui::frmCausaliMagazzino> ui;
    QList<QLineEdit *> m_operatori;
};
