#pragma once

#include "controls/ui/DialogoBase.h"

#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class frmOfferta;
}
class DatabaseAzienda;

// The five texts a quote or a commitment prints on the quote and offer layouts.
struct TestiOfferta
{
    QString oggetto, attenzione, consegna, noteApertura, noteChiusura;
    bool operator==(const TestiOfferta &) const = default;
};

// Edits the offer texts of the document open in the document window: the texts come in, and
// the opener reads them back (trimmed) once the window closes, however it closes. Opened from a
// commitment its print tool prints the commitment as an offer through `stampa`; from a quote
// the tool is hidden.
class frmOfferta final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmOfferta(QWidget *parent = nullptr);
    ~frmOfferta() override;

    void imposta(DatabaseAzienda &db, const TestiOfferta &testi);
    TestiOfferta testi() const;
    // The print tool; empty hides it.
    void setStampa(std::function<void(const TestiOfferta &)> stampa);
    // Any text changed by the user since `imposta`.
    bool modificato() const { return m_modificato; }

    void Stampa();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void notaInCampo(QWidget *campo);

    std::unique_ptr<Ui::frmOfferta> ui;
    DatabaseAzienda *m_db = nullptr;
    std::function<void(const TestiOfferta &)> m_stampa;
    bool m_modificato = false;
    bool m_caricamento = false;
};
