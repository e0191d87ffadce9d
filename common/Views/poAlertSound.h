#pragma once

// The short sound the log plays for an alert entry. The log pane holds one
// for its lifetime; tests hand it a recording one.
class poAlertSound
{
public:
    virtual ~poAlertSound() = default;

    // False when there is nothing to play (no file, or one that could not
    // be read): alerts are silent then.
    virtual bool IsLoaded() const = 0;
    // Starts the sound and returns at once.
    virtual void Play() = 0;
};
