#pragma once

// The face of the welcome box: the two icons, the welcome picture and the blue texts drawn over
// them at their fixed places.

#include <QFont>
#include <QWidget>

class WelcomeCanvas : public QWidget {
  public:
    explicit WelcomeCanvas(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The bold font whose character cells are `cellHeight` pixels high and, when `averageWidth` is
// above 0, whose characters are that wide on average.
QFont WelcomeFont(int cellHeight, int averageWidth);

inline constexpr const char* kWelcomeTitle = "Welcome to Zelmora";
inline constexpr const char* kWelcomeLines[] = {
    "One-dimensional quantum transport simulator",
    "Crank-Nicolson wavepackets with phonons and photons",
};
