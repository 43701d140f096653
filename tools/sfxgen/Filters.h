#pragma once

namespace sfxgen {

enum class FilterMode { Low, Band, High };

// Topology-preserving state-variable filter: stays stable while its cutoff moves every
// sample, which the sweeps of whooshes and splashes rely on.
class Svf {
 public:
  // cutoff in Hz (kept below Nyquist), q > 0 (0.707 is flat, higher rings).
  void setup(double cutoff, double q);
  double process(double x, FilterMode mode);

 private:
  double m_cutoff = -1.0, m_q = -1.0;  // of the last setup, to skip tan() when nothing moved
  double m_a1 = 0.0, m_a2 = 0.0, m_a3 = 0.0, m_k = 1.0;
  double m_ic1 = 0.0, m_ic2 = 0.0;
};

class OnePoleLowpass {
 public:
  explicit OnePoleLowpass(double cutoff);
  float process(float x);

 private:
  float m_coefficient;
  float m_state = 0.0f;
};

// Removes the DC offset with a one-pole high-pass at 20 Hz, below anything we synthesise.
class DcBlocker {
 public:
  float process(float x);

 private:
  float m_lastIn = 0.0f;
  float m_lastOut = 0.0f;
};

}  // namespace sfxgen
