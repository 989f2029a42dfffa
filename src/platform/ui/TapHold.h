#pragma once

class QWidget;

/// Taps held while something closes.
///
/// A tap that closes an overlay, an alert, a card or a screen must never
/// reach what lies under it, and neither may the second click of a double
/// click: what lies under it is often another button (the card's buy
/// button under an ad's close, a screen's back under the one above it).
/// From the closing tap until the closing animation ends, every tap on the
/// window is taken and dropped. Whatever appears over everything meanwhile
/// (a screen presented, an ad) lies above the hold and takes taps as usual.
namespace TapHold {

/// Holds the taps on the window `closing` is in for `seconds` on the
/// animation clock: the length of the closing animation that starts now.
/// Holds that overlap end with the last one.
void hold(QWidget* closing, double seconds);

/// Whether the taps on `widget`'s window are held now.
bool isHolding(const QWidget* widget);

} // namespace TapHold
