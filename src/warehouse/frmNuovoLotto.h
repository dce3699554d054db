#pragma once

#include "controls/ui/DialogoBase.h"

#include <QString>

#include <memory>

namespace Ui {
class frmNuovoLotto;
}
class AnagraficaLotti;

// Creates a lot of an item, or changes the description and dates of a stored one, for the lot
// pickers; the opener reads the public values once it closes.
class frmNuovoLotto final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmNuovoLotto(QWidget *parent = nullptr);
    ~frmNuovoLotto() override;

    // The item (read-only); with a lot, the dialog opens on that lot's description.
    void imposta(const QString &articolo, const QString &desArticolo, const QString &codiceLotto = {});
    void GeneraLotto();
    void Salva();
    bool Salva_Record();
    bool Verifica_campi_obbligatori();

    bool premutoOk = false;
    QString lotto;
    QString DesLotto;
    QString DataCreazione; // as typed, empty when not a date
    QString DataScadenza;
    bool IsNewRecord = false;

private:
    void Localizza_Record();
    bool inStatoDati() const { return m_dati; }

    std::unique_ptr<Ui::frmNuovoLotto> ui;
    std::unique_ptr<AnagraficaLotti> m_lotti;
    qint32 m_token = 0;
    bool m_dati = false;
};
