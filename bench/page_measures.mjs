// What the page's benchmarks share: the median of a run's figures, a time
// as it is printed, and the moment a tab's page was first painted.

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

export const ms = (value) => `${value.toFixed(1)} ms`;

// The time of the tab's paint named `entry` ("first-paint", or
// "first-contentful-paint", which both browsers report), once the browser
// has reported it.
export const paintTime = (tab, entry) => tab.evaluate((name) => new Promise((resolve) => {
  new PerformanceObserver((entries, observer) => {
    const paint = entries.getEntries().find((e) => e.name === name);
    if (paint) {
      observer.disconnect();
      resolve(paint.startTime);
    }
  }).observe({ type: "paint", buffered: true });
}), entry);
